// Installing the bundled sound library under a temporary VARNU_HOME and VARNU_INSTALL_DIR:
// missing files are copied, whatever the user has is left exactly as it is, and the copy runs
// once per build.

#include "services/LibraryInstaller.h"

#include "services/AppFolders.h"
#include "services/SettingsStore.h"
#include "services/Version.h"

#include "TestHome.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class LibraryInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWholeFile(m_source + "/Suggestions/Varnu Voice/Breathwork/In.ogg", "in");
        WriteWholeFile(m_source + "/Suggestions/Varnu Voice/Calm.ogg", "calm");
        WriteWholeFile(m_source + "/Nature/Rain.ogg", "rain");
    }

    CTempDir m_home;
    CScopedEnv m_homeEnv{"VARNU_HOME", m_home.Path().c_str()};
    const std::string m_install = m_home.Path() + "/install";
    CScopedEnv m_installEnv{"VARNU_INSTALL_DIR", m_install.c_str()};
    const std::string m_source = m_install + "/Sound Library";
    const std::string m_library = m_home.Path() + "/Documents/VARNU Studio/Sound Library";
};

TEST_F(LibraryInstallerTest, CopiesWhatIsMissingAndKeepsWhatTheUserHas) {
    WriteWholeFile(m_library + "/Suggestions/Varnu Voice/Calm.ogg", "my own recording");
    // A file where the installation has a folder keeps that folder out.
    WriteWholeFile(m_library + "/Nature", "a file of the user's");
    // Links are neither followed in the installation nor replaced in the library.
    fs::create_symlink(m_home.Path() + "/elsewhere.ogg", m_source + "/Linked.ogg");
    WriteWholeFile(m_source + "/Dangling.ogg", "installed");
    fs::create_symlink(m_home.Path() + "/nowhere.ogg", m_library + "/Dangling.ogg");

    const CLibraryInstaller::Result result = CLibraryInstaller::CopyMissing(m_source, m_library);
    EXPECT_EQ(result.copied, 1);
    EXPECT_EQ(result.kept, 2);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(ReadWholeFile(m_library + "/Suggestions/Varnu Voice/Breathwork/In.ogg"), "in");
    EXPECT_EQ(ModeOf(m_library + "/Suggestions/Varnu Voice/Breathwork/In.ogg"), 0644);
    EXPECT_EQ(ReadWholeFile(m_library + "/Suggestions/Varnu Voice/Calm.ogg"), "my own recording");
    EXPECT_EQ(ReadWholeFile(m_library + "/Nature"), "a file of the user's");
    EXPECT_TRUE(fs::is_symlink(m_library + "/Dangling.ogg"));
    EXPECT_FALSE(fs::exists(m_home.Path() + "/nowhere.ogg"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_library + "/Linked.ogg")));
    // No temporary files are left behind.
    for (const auto& entry : fs::recursive_directory_iterator(m_library))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();

    const CLibraryInstaller::Result again = CLibraryInstaller::CopyMissing(m_source, m_library);
    EXPECT_EQ(again.copied, 0);
    EXPECT_EQ(again.failed, 0);
}

TEST_F(LibraryInstallerTest, InstallsOncePerBuildAndLibrary) {
    const CSettingsStore settings;
    EXPECT_TRUE(CLibraryInstaller::InstallForUser(settings));
    EXPECT_EQ(ReadWholeFile(m_library + "/Nature/Rain.ogg"), "rain");
    EXPECT_EQ(ReadWholeFile(m_library + "/Suggestions/Varnu Voice/Calm.ogg"), "calm");
    std::string build;
    EXPECT_TRUE(settings.ReadString(CLibraryInstaller::kSettingName, build));
    EXPECT_EQ(build.substr(0, build.find(':')), std::to_string(kBuildNumber));

    // What the user deletes stays deleted while the same build and library are installed.
    fs::remove(m_library + "/Nature/Rain.ogg");
    EXPECT_TRUE(CLibraryInstaller::InstallForUser(settings));
    EXPECT_FALSE(fs::exists(m_library + "/Nature/Rain.ogg"));

    // A new build installs what is missing again.
    settings.WriteString(CLibraryInstaller::kSettingName, "7011");
    EXPECT_TRUE(CLibraryInstaller::InstallForUser(settings));
    EXPECT_EQ(ReadWholeFile(m_library + "/Nature/Rain.ogg"), "rain");

    // New data in the installation is installed as well (what is missing is offered again).
    fs::remove(m_library + "/Nature/Rain.ogg");
    {
        std::ofstream(m_source + "/Nature/Wind.ogg") << "wind";
    }
    EXPECT_TRUE(CLibraryInstaller::InstallForUser(settings));
    EXPECT_EQ(ReadWholeFile(m_library + "/Nature/Wind.ogg"), "wind");
}

TEST_F(LibraryInstallerTest, NothingToInstallIsNotRemembered) {
    fs::remove_all(m_source);
    const CSettingsStore settings;
    EXPECT_TRUE(CLibraryInstaller::InstallForUser(settings));
    std::string build;
    EXPECT_FALSE(settings.ReadString(CLibraryInstaller::kSettingName, build));
}

} // namespace
