// Folders under a temporary VARNU_HOME: where each one lives, which ones are created, and that
// the temporary and crash folders end up private to the user whatever was there before.

#include "services/AppFolders.h"

#include "model/LibraryPaths.h"

#include "TestHome.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class AppFoldersTest : public ::testing::Test {
protected:
    CTempDir m_home;
    const std::string& m_root = m_home.Path();
    CScopedEnv m_homeEnv{"VARNU_HOME", m_home.Path().c_str()};
    CScopedEnv m_installEnv{"VARNU_INSTALL_DIR", nullptr};
};

TEST_F(AppFoldersTest, UserAndSharedFoldersAreCreatedOnFirstUse) {
    ASSERT_FALSE(fs::exists(m_root + "/Documents"));
    EXPECT_EQ(CAppFolders::UserRoot(), m_root + "/Documents/VARNU Studio");
    EXPECT_TRUE(fs::is_directory(m_root + "/Documents/VARNU Studio"));
    EXPECT_EQ(CAppFolders::SoundLibrary(), m_root + "/Documents/VARNU Studio/Sound Library/");

    EXPECT_EQ(CAppFolders::SharedData(), m_root + "/.local/share/Keltrona/VARNU Studio/");
    EXPECT_TRUE(fs::is_directory(m_root + "/.local/share/Keltrona/VARNU Studio"));
    // Calling again with everything in place is not an error.
    EXPECT_EQ(CAppFolders::UserRoot(), m_root + "/Documents/VARNU Studio");
    EXPECT_EQ(CAppFolders::SharedData(), m_root + "/.local/share/Keltrona/VARNU Studio/");
}

// On a fresh account no recording or export folder was ever chosen: the defaults are real
// folders under the user's own, created when first asked for, never "" (which made "/" + name).
TEST_F(AppFoldersTest, RecordingAndExportFoldersHaveWorkingDefaults) {
    const std::string recordings = m_root + "/Documents/VARNU Studio/My Recordings";
    ASSERT_FALSE(fs::exists(recordings));
    EXPECT_EQ(CAppFolders::ChosenOr("", &CAppFolders::Recordings), recordings);
    EXPECT_TRUE(fs::is_directory(recordings));
    EXPECT_EQ(CAppFolders::ChosenOr("", &CAppFolders::UserRoot),
              m_root + "/Documents/VARNU Studio");
    // A chosen folder is kept (without a trailing "/"); the root stays the root.
    EXPECT_EQ(CAppFolders::ChosenOr("/srv/voice/", &CAppFolders::Recordings), "/srv/voice");
    EXPECT_EQ(CAppFolders::ChosenOr("/", &CAppFolders::Recordings), "/");
}

TEST_F(AppFoldersTest, TemporaryAndCrashFoldersArePrivate) {
    const std::string base = m_root + "/.local/state/Keltrona/VARNU Studio";
    EXPECT_EQ(CAppFolders::Temporary(), base + "/Temp");
    EXPECT_EQ(CAppFolders::CrashReports(), base + "/Crash Report");
    for (const std::string& path : {base + "/Temp", base + "/Crash Report", base})
        EXPECT_EQ(ModeOf(path), 0700) << path;
}

TEST_F(AppFoldersTest, AnOpenExistingPrivateFolderIsClosed) {
    const std::string temp = m_root + "/.local/state/Keltrona/VARNU Studio/Temp";
    fs::create_directories(temp);
    fs::permissions(temp, fs::perms::all);
    ASSERT_EQ(ModeOf(temp), 0777);
    EXPECT_EQ(CAppFolders::Temporary(), temp);
    EXPECT_EQ(ModeOf(temp), 0700);
}

TEST_F(AppFoldersTest, ALinkInPlaceOfAPrivateFolderIsRefused) {
    const std::string elsewhere = m_root + "/elsewhere";
    const std::string crash = m_root + "/.local/state/Keltrona/VARNU Studio/Crash Report";
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms::all);
    fs::create_directories(fs::path(crash).parent_path());
    fs::create_directory_symlink(elsewhere, crash);
    EXPECT_EQ(CAppFolders::CrashReports(), "");
    EXPECT_EQ(ModeOf(elsewhere), 0777);
}

TEST_F(AppFoldersTest, InstallationComesFromEnvironmentThenSystemSettingsThenBuildTree) {
    // Neither: the executable runs in the build tree, whose data folder is the installation.
    EXPECT_EQ(fs::weakly_canonical(CAppFolders::Installation()),
              fs::weakly_canonical(fs::path(VARNU_BINARY_DIR) / "data"));

    // The user's file is not where the installation is recorded.
    WriteWholeFile(m_root + "/.config/Keltrona/VARNU Studio 7.ini",
                   "[General]\nInstallPath=/from/user\n");
    EXPECT_NE(CAppFolders::Installation(), "/from/user");

    WriteWholeFile(m_root + "/etc/xdg/Keltrona/VARNU Studio 7.ini",
                   "[General]\nInstallPath=/opt/varnu-studio/\n");
    EXPECT_EQ(CAppFolders::Installation(), "/opt/varnu-studio");
    EXPECT_EQ(CAppFolders::Soundfonts(), "/opt/varnu-studio/Soundfonts");

    CScopedEnv install("VARNU_INSTALL_DIR", "/usr/local/share/varnu-studio/");
    EXPECT_EQ(CAppFolders::Installation(), "/usr/local/share/varnu-studio");
    EXPECT_EQ(CAppFolders::Soundfonts(), "/usr/local/share/varnu-studio/Soundfonts");
}

TEST_F(AppFoldersTest, InitializeMakesSessionPathsRelativeToTheSoundLibrary) {
    CAppFolders::Initialize();
    const std::string library = CAppFolders::SoundLibrary();
    ASSERT_EQ(SoundLibraryFolder(), library);

    struct Case {
        std::string path;
        bool relative;
        std::string stored;
    };
    const Case cases[] = {
        {library + "Voices/Calm/intro.wav", true, "Voices/Calm/intro.wav"},
        {m_root + "/Music/intro.wav", false, m_root + "/Music/intro.wav"},
        // The comparison is exact: another case is another folder.
        {m_root + "/Documents/VARNU Studio/sound library/a.wav", false,
         m_root + "/Documents/VARNU Studio/sound library/a.wav"},
        {library.substr(0, library.size() - 1), false, library.substr(0, library.size() - 1)},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(ToLibraryRelative(path), c.relative) << c.path;
        EXPECT_EQ(path, c.stored);
        EXPECT_EQ(FromLibraryRelative(path, c.relative), c.path);
    }
    SetSoundLibraryFolder("");
}
} // namespace
