/*
 * Runs the studio's start-up and shutdown. Run sets up settings, the crash handler, global hooks,
 * the event log, the screen check, the audio device, the document, presets, the engine, the view
 * and the frame. A zero-delay timer shows the splash, runs the automatic update check, and then
 * loads the first session. Every exit after the log starts goes through finish, which clears the
 * global hooks that point at Run's locals.
 */
#include "ui/frame/VarnuApp.h"

#include "audio/device/AudioDevice.h"
#include "audio/device/AudioOptions.h"
#include "audio/io/FileLengthQuery.h"
#include "model/LibraryPaths.h"
#include "model/MediaLength.h"
#include "model/MessageBox.h"
#include "model/SegmentKind.h"
#include "model/SegmentPresets.h"
#include "model/VarnuDoc.h"
#include "services/AppFolders.h"
#include "services/CrashHandler.h"
#include "services/EventLog.h"
#include "services/LibraryInstaller.h"
#include "services/SettingsOptionsStore.h"
#include "services/SettingsStore.h"
#include "services/UpdateChecker.h"
#include "services/UpdateEndpoints.h"
#include "ui/frame/DataFolders.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/PlaybackEngine.h"
#include "ui/frame/ScreenCheck.h"
#include "ui/frame/SplashWindow.h"
#include "ui/frame/StudioUpdateUi.h"
#include "ui/frame/VarnuView.h"
#include "ui/frame/ViewDialogs.h"
#include "ui/kit/UiIconCache.h"
#include "ui/kit/UiMessageBox.h"
#include "ui/kit/UiStyle.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace {

// The screen in device pixels and the scale the user chose, as the screen check needs them.
ScreenCheckResult CheckPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the default result counts as passed.
    if (!screen)
        return {};
    const double ratio = screen->devicePixelRatio();
    // Geometry is multiplied by the pixel ratio to get device pixels, and the scale is multiplied
    // too. For example, 1280x800 at ratio 2 is checked as 2560x1600 against 2360x1536.
    const int width = static_cast<int>(screen->geometry().width() * ratio);
    const int height = static_cast<int>(screen->geometry().height() * ratio);
    return CheckScreen(width, height, CUiStyle::DisplayScale() * ratio);
}

} // namespace

CVarnuApp::CVarnuApp(QApplication& app, std::vector<std::string> arguments)
    : m_app(app), m_arguments(std::move(arguments)) {}

bool CVarnuApp::HasDisplay() {
    // Any one of these variables set to a non-empty value counts as a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

std::string CVarnuApp::SessionArgument(const std::vector<std::string>& arguments) {
    // argv[0] is skipped, as is the update marker and any argument starting with '-'. The first
    // remaining argument is the session; there may be none.
    for (size_t i = 1; i < arguments.size(); ++i)
        if (const std::string& argument = arguments[i];
            !argument.empty() && argument != CUpdateChecker::kUpdatedArgument &&
            argument.front() != '-')
            return argument;
    return {};
}

int CVarnuApp::Run() {
    // The names are set before the settings store is created and before anything reads it.
    QCoreApplication::setOrganizationName(QStringLiteral("Keltrona"));
    QCoreApplication::setApplicationName(QStringLiteral("VARNU Studio 7"));
    CSettingsStore settings;

    // The crash handler goes in before the remaining start-up steps.
    CCrashHandler::Install(CCrashHandler::OptionsFromSettings(settings));

    CUiMessageBox messageBox;
    // The message box and the length query below are locals registered as globals, and finish
    // unregisters both.
    SetMessageBox(&messageBox);
    CAppFolders::Initialize();
    SetInstallationFolder(CAppFolders::Installation());
    FileLengthQuery lengths;
    SetMediaLengthQuery(&lengths);
    CLibraryInstaller::InstallForUser(settings);

    EventLogOptions logOptions;
    logOptions.endpointUrl = CEventLog::EndpointFromSettings(settings);
    CEventLog log(logOptions);
    log.Start();
    log.LogEvent("", "", "%s", CEventLog::ProgramStartMessage().c_str());

    // Logs the close and stops the log, then clears the hooks to locals of Run and releases the
    // crash watcher. It returns the code it was given.
    auto finish = [&](int code) {
        log.LogEvent("", "", "%s", log.ProgramCloseMessage().c_str());
        log.Stop();
        SetMediaLengthQuery(nullptr);
        SetMessageBox(nullptr);
        CCrashHandler::ReleaseWatcher();
        return code;
    };

    // The display scale must be set before the screen check, which reads it.
    CUiStyle::InitDisplayScale();
    if (const ScreenCheckResult screen = CheckPrimaryScreen(); !screen.passed) {
        // The system's own box: the program's look is not set up yet.
        QMessageBox::warning(nullptr, QStringLiteral("Varnu Studio"),
                             QString::fromStdString(screen.message), QMessageBox::Ok);
        log.LogEvent("", "", "%s", screen.logLine.c_str());
        return finish(kStartupFailed);
    }
    // The icon cache's folder is set only when it differs from the interface folder.
    if (CUiIconCache::Instance().InterfaceFolder() != DataFolders::Interface())
        CUiIconCache::Instance().SetInterfaceFolder(DataFolders::Interface());
    CUiIconCache::Instance().Preload();

    SettingsOptionsStore optionsStore(settings);
    AudioOptions options;
    LoadOptions(options, optionsStore);
    AudioDevice device;
    // If the audio system fails to start, start-up ends with kStartupFailed.
    if (!device.InitAudioSystem(options))
        return finish(kStartupFailed);

    CVarnuDoc doc;
    // The document's sample rate comes from the loaded audio options.
    doc.SetSampleRate(static_cast<int>(SampleRate(options)));
    CSegmentPresets presets(CAppFolders::UserRoot() + "/My Presets");
    std::vector<std::string> categories;
    // One preset category per segment kind, in kind order.
    for (int kind = 0; kind < kSegmentKindCount; ++kind)
        categories.emplace_back(KindName(kind));
    presets.SetCategories(categories);

    CPlaybackEngine engine(device);
    SetViewDialogsDevice(&device);
    auto* view = new CVarnuView(doc, presets, engine, &log, &device);
    CMainFrame frame(view, &log);
    // The help hook holds the raw view pointer, and the frame's close hook clears it.
    SetViewDialogsHelp([view](const std::string& topic) {
        ViewArgs args;
        args.text = topic;
        view->Execute(ViewCommand::ShowHelpTopic, args);
    });
    // On close, both dialog hooks are cleared before the audio system is released.
    frame.SetOnClosed([&device] {
        SetViewDialogsDevice(nullptr);
        SetViewDialogsHelp({});
        device.ReleaseAudioSystem();
    });

    std::unique_ptr<CSplashWindow> splash;
    // The splash is created later, so the hide hook checks that it exists.
    CStudioUpdateUi updateUi(&log, [&splash] {
        if (splash)
            splash->hide();
    });
    // Each manual check builds a new checker from the current settings.
    view->SetUpdateCheck([&settings, &updateUi] {
        return CUpdateChecker(UpdateEndpoints::FromSettings(settings), updateUi).CheckManual();
    });

    // Input waits until the first session is in place.
    view->setEnabled(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();

    // The timer runs once the event loop starts, after the frame is shown. processEvents lets the
    // splash paint before the update check blocks. When CheckAutomatic returns true the frame
    // closes and no session is loaded; otherwise the splash goes, the session loads and input is
    // enabled.
    QTimer::singleShot(1, &frame, [&] {
        splash = std::make_unique<CSplashWindow>();
        splash->ShowSplash();
        QCoreApplication::processEvents();
        CUpdateChecker checker(UpdateEndpoints::FromSettings(settings), updateUi);
        if (checker.CheckAutomatic(CUpdateChecker::IsUpdatedLaunch(m_arguments))) {
            frame.close();
            return;
        }
        splash.reset();
        view->FinishStartup(SessionArgument(m_arguments));
        view->setEnabled(true);
        view->setFocus();
    });

    // finish also runs after the event loop ends, on the normal exit path.
    const int code = m_app.exec();
    return finish(code);
}
