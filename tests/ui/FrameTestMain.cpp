// The main window tests run under Qt's offscreen platform with SDL's dummy audio driver; a
// private home (VARNU_HOME) keeps settings, documents and logs away from the real user.

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

// Drops the two platform warnings whose text contains propagateSizeHints or "does not support
// raise()", prints every other non-debug message to stderr, and discards debug output.
void FilterMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.contains(QStringLiteral("propagateSizeHints")) ||
        message.contains(QStringLiteral("does not support raise()")))
        return;
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// mkdtemp replaces the trailing XXXXXX of the pattern in place, which is why the string's own
// buffer is passed; on failure an empty string is returned, otherwise the directory is limited to
// its owner with mode 0700.
std::string MakePrivateDir(const std::string& pattern) {
    std::string path = (std::filesystem::temp_directory_path() / pattern).string();
    if (!::mkdtemp(path.data()))
        return {};
    ::chmod(path.c_str(), 0700);
    return path;
}

} // namespace

int main(int argc, char** argv) {
    // Everything is put in the environment before QApplication and the tests start, so the studio
    // reads the private folders. The final 0 on QT_QPA_PLATFORM keeps any platform already chosen
    // by the caller.
    const std::string runtime = MakePrivateDir("varnu-frame-runtime-XXXXXX");
    const std::string home = MakePrivateDir("varnu-frame-home-XXXXXX");
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("VARNU_HOME", home.c_str(), 1);
    ::setenv("VARNU_INSTALL_DIR", VARNU_SOURCE_DATA_DIR, 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(FilterMessages);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Errors are ignored so that cleanup cannot change the test result that main returns.
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    std::filesystem::remove_all(runtime, ignored);
    return result;
}
