// The updater with fake programs: shell scripts made by each test stand in for the installer
// and the studio and record their arguments. The whole program is run as a copy placed beside a
// fake "varnu-studio", started by a forked fake parent that writes a marker just before it
// exits; the fake installer records whether that marker was already there.

#include "updater/Updater.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

extern char** environ;

namespace {
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 3000 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

class UpdaterTest : public ::testing::Test {
protected:
    /// An executable script `name` in the temporary folder; returns its path.
    std::string Script(const std::string& name, const std::string& body) const {
        const std::string path = m_dir.Path() + "/" + name;
        WriteWholeFile(path, "#!/bin/sh\n" + body);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    /// A script that writes its arguments, one per line, to `record` (atomically) and exits
    /// with `exitCode`.
    std::string Recorder(const std::string& name, const std::string& record, int exitCode = 0,
                         const std::string& extra = {}) const {
        return Script(name, extra + "printf '%s\\n' \"$@\" >> \"" + record + ".tmp\"\nmv \"" +
                                record + ".tmp\" \"" + record + "\"\nexit " +
                                std::to_string(exitCode) + "\n");
    }
    std::string Path(const std::string& name) const { return m_dir.Path() + "/" + name; }

    CTempDir m_dir;
};

TEST_F(UpdaterTest, InstallerRunsSilentlyWithoutAShellAndReportsItsExitCode) {
    // Blanks, quotes and a semicolon in the path mean nothing to the updater.
    const std::string odd = Recorder("in stall'er; touch pwned", Path("odd.log"), 0);
    EXPECT_EQ(CUpdater::RunInstaller(odd), 0);
    EXPECT_EQ(ReadWholeFile(Path("odd.log")), "/SILENT\n/SP-\n");
    EXPECT_FALSE(fs::exists(Path("pwned")));
    EXPECT_FALSE(fs::exists(m_dir.Path() + "/touch pwned"));

    const struct {
        int exitCode;
        int expected;
    } cases[] = {{0, 0}, {3, 3}, {255, 255}};
    for (const auto& c : cases) {
        const std::string installer = Recorder("installer", Path("installer.log"), c.exitCode);
        EXPECT_EQ(CUpdater::RunInstaller(installer), c.expected) << c.exitCode;
    }
    EXPECT_EQ(CUpdater::RunInstaller(Path("missing")), -1);
    EXPECT_EQ(CUpdater::RunInstaller(Script("killed", "kill -9 $$\n")), -1);
}

TEST_F(UpdaterTest, OnlyInstallersNobodyElseCanChangeAreTrusted) {
    const std::string good = Script("good", "exit 0\n");
    EXPECT_TRUE(CUpdater::IsTrustedInstaller(good));

    const std::string groupWritable = Script("group-writable", "exit 0\n");
    fs::permissions(groupWritable, fs::perms::group_write, fs::perm_options::add);
    fs::create_symlink(good, Path("link"));
    const std::string openFolder = m_dir.Path() + "/open";
    fs::create_directory(openFolder);
    fs::permissions(openFolder, fs::perms::all);
    WriteWholeFile(openFolder + "/installer", "#!/bin/sh\n");
    fs::permissions(openFolder + "/installer", fs::perms::owner_all);

    for (const std::string& path :
         {groupWritable, Path("link"), openFolder + "/installer", std::string("good"),
          Path("missing"), m_dir.Path(), std::string()})
        EXPECT_FALSE(CUpdater::IsTrustedInstaller(path)) << path;
}

TEST_F(UpdaterTest, StudioIsStartedWithUpdatedOnlyAfterASuccessfulInstall) {
    const std::string updated = Recorder("studio-a", Path("a.log"));
    const std::string plain =
        Recorder("studio-b", Path("b.log"), 0, "echo start >> \"" + Path("b.log.tmp") + "\"\n");
    EXPECT_TRUE(CUpdater::StartStudio(updated, true));
    EXPECT_TRUE(CUpdater::StartStudio(plain, false));
    ASSERT_TRUE(WaitForFile(Path("a.log")));
    ASSERT_TRUE(WaitForFile(Path("b.log")));
    EXPECT_EQ(ReadWholeFile(Path("a.log")), "/Updated\n");
    EXPECT_EQ(ReadWholeFile(Path("b.log")), "start\n\n"); // printf of no arguments: one empty line
    EXPECT_FALSE(CUpdater::StartStudio(Path("missing"), true));
    EXPECT_FALSE(CUpdater::StartStudio("", true));
}

TEST_F(UpdaterTest, WaitsForTheNamedProcessWhoeverItsParentIs) {
    // No such process to wait for.
    EXPECT_FALSE(CUpdater::WaitForProcess(0));
    EXPECT_FALSE(CUpdater::WaitForProcess(1));
    EXPECT_FALSE(CUpdater::WaitForProcess(::getpid()));

    // A sibling, not the parent: waited for until it ends (the parent, this test, lives on).
    const pid_t studio = ::fork();
    if (studio == 0) {
        ::usleep(200000);
        ::_exit(0);
    }
    const auto start = std::chrono::steady_clock::now();
    std::thread reaper([studio] {
        int status = 0;
        ::waitpid(studio, &status, 0);
    });
    EXPECT_TRUE(CUpdater::WaitForProcess(studio));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    reaper.join();
    EXPECT_FALSE(CUpdater::WaitForProcess(studio)) << "gone now";
}

TEST_F(UpdaterTest, CommandLineNamesTheProcessAndTheInstaller) {
    const struct {
        std::vector<const char*> argv;
        pid_t pid;
        const char* installer;
    } cases[] = {
        {{"u", "--wait-pid", "4242", "/tmp/a.exe"}, 4242, "/tmp/a.exe"},
        {{"u", "--wait-pid", "4242", "/tmp/new", "installer"}, 4242, "/tmp/new installer"},
        {{"u", "--wait-pid", "12x", "/tmp/a.exe"}, 0, "/tmp/a.exe"},
        {{"u", "--wait-pid", "1", "/tmp/a.exe"}, 0, "/tmp/a.exe"},
        {{"u", "/tmp/a.exe"}, 0, "/tmp/a.exe"},
        {{"u"}, 0, ""},
    };
    for (const auto& c : cases) {
        const UpdaterOptions options =
            CUpdater::ParseArguments(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(options.studioPid, c.pid) << c.installer;
        EXPECT_EQ(options.installerPath, c.installer);
    }
}

/// The real program, copied beside a fake studio so that it finds it.
class UpdaterProgramTest : public UpdaterTest {
protected:
    void SetUp() override {
        m_updater = Path("varnu-studio-updater");
        fs::copy_file(VARNU_UPDATER_EXE, m_updater);
        fs::permissions(m_updater, fs::perms::owner_all);
        Recorder("varnu-studio", Path("studio.log"));
    }

    /// Runs the updater with `arguments` from a fake parent that writes "parent-ended" just
    /// before it exits, and waits until the updater has started the studio.
    void RunFromFakeParent(const std::vector<std::string>& arguments) {
        const pid_t parent = ::fork();
        if (parent == 0) {
            std::vector<std::string> copy{m_updater, "--wait-pid", std::to_string(::getpid())};
            copy.insert(copy.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            for (std::string& a : copy)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            pid_t updater;
            if (::posix_spawn(&updater, m_updater.c_str(), nullptr, nullptr, argv.data(),
                              environ) != 0)
                ::_exit(1);
            // Gives an updater that does not wait the chance to show it.
            ::usleep(300000);
            WriteWholeFile(Path("parent-ended"), "");
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(parent, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(WaitForFile(Path("studio.log")));
    }

    /// An installer that records its arguments and whether the parent had ended.
    std::string Installer(int exitCode) {
        return Recorder("installer", Path("installer.log"), exitCode,
                        "if [ -e \"" + Path("parent-ended") +
                            "\" ]; then echo after; else echo "
                            "before; fi >> \"" +
                            Path("installer.log.tmp") + "\"\n");
    }

    std::string m_updater;
};

TEST_F(UpdaterProgramTest, InstallsAfterTheParentEndedAndRestartsTheStudioUpdated) {
    RunFromFakeParent({Installer(0)});
    EXPECT_EQ(ReadWholeFile(Path("installer.log")), "after\n/SILENT\n/SP-\n");
    EXPECT_EQ(ReadWholeFile(Path("studio.log")), "/Updated\n");
}

TEST_F(UpdaterProgramTest, FailedOrRefusedInstallStillRestartsTheStudio) {
    const std::string installer = Installer(2);
    RunFromFakeParent({installer});
    EXPECT_EQ(ReadWholeFile(Path("installer.log")), "after\n/SILENT\n/SP-\n");
    EXPECT_EQ(ReadWholeFile(Path("studio.log")), "\n");

    // A file others may change is never run.
    fs::remove(Path("studio.log"));
    fs::remove(Path("installer.log"));
    fs::remove(Path("parent-ended"));
    fs::permissions(installer, fs::perms::others_write, fs::perm_options::add);
    RunFromFakeParent({installer});
    EXPECT_FALSE(fs::exists(Path("installer.log")));
    EXPECT_EQ(ReadWholeFile(Path("studio.log")), "\n");

    // No installer at all.
    fs::remove(Path("studio.log"));
    fs::remove(Path("parent-ended"));
    RunFromFakeParent({});
    EXPECT_EQ(ReadWholeFile(Path("studio.log")), "\n");
}

TEST_F(UpdaterProgramTest, PathWithBlanksGivenAsSeveralArgumentsIsOnePath) {
    const std::string installer = Recorder("new installer", Path("installer.log"));
    RunFromFakeParent({Path("new"), "installer"});
    EXPECT_EQ(ReadWholeFile(Path("installer.log")), "/SILENT\n/SP-\n");
    EXPECT_EQ(ReadWholeFile(Path("studio.log")), "/Updated\n");
}
} // namespace
