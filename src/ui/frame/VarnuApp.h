#pragma once
// The studio program's start and end: crash reports, folders and settings, the event log,
// the screen and sound checks, the main window with its view, the splash and update check,
// the first session; at the end the usage time is logged and the log stopped. Main thread.

#include <string>
#include <vector>

class QApplication;

class CVarnuApp {
public:
    /// Exit code when start-up fails.
    static constexpr int kStartupFailed = 1;

    /// `arguments` as on the command line, the program name first, then an optional session
    /// file or "/Updated".
    CVarnuApp(QApplication& app, std::vector<std::string> arguments);

    /// Starts, runs the event loop and ends; returns the exit code.
    int Run();

    /// True when a window system can be reached: DISPLAY or WAYLAND_DISPLAY is set, or a Qt
    /// platform was chosen explicitly (QT_QPA_PLATFORM, for example "offscreen").
    static bool HasDisplay();
    /// The session file named on the command line ("" for none, or for "/Updated").
    static std::string SessionArgument(const std::vector<std::string>& arguments);

private:
    QApplication& m_app;
    std::vector<std::string> m_arguments;
};
