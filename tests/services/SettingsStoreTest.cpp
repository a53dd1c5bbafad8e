// Settings store: text written through the store reads back unchanged, while values that the
// INI file holds with another type (numbers written as such, lists, byte arrays, tagged
// variants) fail the string read and leave the caller's default in place.

#include "services/SettingsStore.h"

#include "TestHome.h"

#include <QByteArray>
#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
class SettingsStoreTest : public ::testing::Test {
protected:
    CTempDir m_dir;
    std::string m_userFile = m_dir.Path() + "/config/Keltrona/VARNU Studio 7.ini";
    std::string m_machineFile = m_dir.Path() + "/etc/Keltrona/VARNU Studio 7.ini";
    CSettingsStore m_store{m_userFile, m_machineFile};
};

TEST_F(SettingsStoreTest, WrittenTextReadsBackUnchanged) {
    // Texts that look like the INI file's own syntax must stay plain text.
    const std::string texts[] = {"/home/user/Documents/VARNU Studio/Sessions",
                                 "",
                                 "a, b, c",
                                 "key=value; comment",
                                 "@ByteArray(xy)",
                                 "@Variant(\\0)",
                                 "  padded  ",
                                 "\"quoted\"",
                                 "Grüße ✓ 音",
                                 "42",
                                 "line one\nline two",
                                 "back\\slash"};
    for (const std::string& text : texts) {
        m_store.WriteString("FolderExport", text);
        std::string read = "default";
        EXPECT_TRUE(m_store.ReadString("FolderExport", read)) << text;
        EXPECT_EQ(read, text);
        // A fresh store (as at the next start of the program) reads the same.
        std::string again;
        EXPECT_TRUE(CSettingsStore(m_userFile, m_machineFile).ReadString("FolderExport", again));
        EXPECT_EQ(again, text);
    }
}

TEST_F(SettingsStoreTest, MissingValueOrFileFailsAndKeepsTheDefault) {
    std::string text = "default";
    EXPECT_FALSE(m_store.ReadString("FolderSessions", text));
    m_store.WriteString("FolderVoice", "/voices");
    EXPECT_FALSE(m_store.ReadString("FolderSessions", text));
    EXPECT_FALSE(m_store.ReadString(SettingsRoot::LocalMachine, "InstallPath", text));
    EXPECT_EQ(text, "default");
}

TEST_F(SettingsStoreTest, ValuesOfOtherTypesFailAndKeepTheDefault) {
    {
        QSettings direct(QString::fromStdString(m_userFile), QSettings::IniFormat);
        direct.setValue("OptionsQualityType", 2);
        direct.setValue("Ratio", 2.5);
        direct.setValue("Flag", true);
        direct.setValue("FolderNature", QStringList{"/a", "/b"});
        direct.setValue("FolderVideo", QByteArray("/videos"));
    }
    for (const char* name :
         {"OptionsQualityType", "Ratio", "Flag", "FolderNature", "FolderVideo"}) {
        std::string text = "default";
        EXPECT_FALSE(m_store.ReadString(name, text)) << name;
        EXPECT_EQ(text, "default") << name;
    }
}

TEST_F(SettingsStoreTest, TypedEntriesOfAnIniFileFailWhilePlainEntriesAreText) {
    // An INI file keeps no number type: a plain "42" is text (the program's own options are
    // stored as decimal text), while QSettings' tagged forms and lists are not strings.
    WriteWholeFile(m_userFile, "[General]\n"
                               "Plain=42\n"
                               "List=a, b\n"
                               "Bytes=@ByteArray(xy)\n"
                               "Point=@Point(1 2)\n"
                               "Short=@Variant(\\0\\0\\0\\x82\\0*)\n"
                               "Escaped=@@text\n");
    std::string text;
    EXPECT_TRUE(m_store.ReadString("Plain", text));
    EXPECT_EQ(text, "42");
    EXPECT_TRUE(m_store.ReadString("Escaped", text));
    EXPECT_EQ(text, "@text");
    for (const char* name : {"List", "Bytes", "Point", "Short"}) {
        text = "default";
        EXPECT_FALSE(m_store.ReadString(name, text)) << name;
        EXPECT_EQ(text, "default") << name;
    }
}

TEST_F(SettingsStoreTest, UserAndMachineRootsAreSeparate) {
    WriteWholeFile(m_machineFile, "[General]\nInstallPath=/opt/varnu-studio\n");
    m_store.WriteString("InstallPath", "/home/user/not-here");
    std::string text;
    EXPECT_TRUE(m_store.ReadString(SettingsRoot::LocalMachine, "InstallPath", text));
    EXPECT_EQ(text, "/opt/varnu-studio");
    EXPECT_TRUE(m_store.ReadString(SettingsRoot::CurrentUser, "InstallPath", text));
    EXPECT_EQ(text, "/home/user/not-here");
    // The machine-wide file is the installer's: the program's writes never reach it.
    EXPECT_EQ(ReadWholeFile(m_machineFile), "[General]\nInstallPath=/opt/varnu-studio\n");
}

TEST(SettingsStoreFiles, StandardFilesFollowTheHome) {
    CTempDir home;
    CScopedEnv env("VARNU_HOME", home.Path().c_str());
    CSettingsStore store;
    EXPECT_EQ(store.UserFile(), home.Path() + "/.config/Keltrona/VARNU Studio 7.ini");
    EXPECT_EQ(store.MachineFile(), home.Path() + "/etc/xdg/Keltrona/VARNU Studio 7.ini");
    store.WriteString("FolderSessions", "/sessions");
    EXPECT_NE(ReadWholeFile(store.UserFile()).find("FolderSessions=/sessions"), std::string::npos);
}
} // namespace
