/*
 * Serves the view's dialogs through one process-wide StudioDialogs object unless SetViewDialogs
 * installs another. StudioDialogs opens each dialog modally over the active window and writes
 * results back into the caller's references only when the dialog is accepted. OpenDialog
 * dispatches the commands owned by other parts of the studio and reports whether it did something.
 * The device and help setters write into the studio's object alone, so an installed replacement
 * never sees them.
 */
#include "ui/frame/ViewDialogs.h"

#include "audio/device/AudioOptions.h"
#include "model/VarnuDoc.h"
#include "services/SettingsOptionsStore.h"
#include "ui/dialogs/DlgFade.h"
#include "ui/dialogs/DlgGetName.h"
#include "ui/dialogs/DlgNotes.h"
#include "ui/dialogs/DlgOptions.h"
#include "ui/dialogs/DlgPalette.h"
#include "ui/dialogs/DlgSessionLength.h"
#include "ui/dialogs/DlgTrackType.h"
#include "ui/dialogs/DlgVoiceTexts.h"
#include "ui/dialogs/StudioOptionsHardware.h"
#include "ui/frame/DlgAbout.h"
#include "ui/frame/DlgExport.h"
#include "ui/frame/VarnuView.h"
#include "ui/media/MediaWindows.h"

#include <QApplication>

#include <functional>

namespace {

// A dialog's Help button shows its topic in the view's help window.
template <typename Dialog> void ConnectHelp(Dialog& dialog, CVarnuView& view) {
    // The view is the connection's context, so the connection ends with the view; value stays 0,
    // so the topic is not limited to a visible help window.
    QObject::connect(&dialog, &Dialog::HelpRequested, &view, [&view](const QString& topic) {
        ViewArgs args;
        args.text = topic.toStdString();
        view.Execute(ViewCommand::ShowHelpTopic, args);
    });
}

// The same for the dialogs opened without the view at hand, through the installed help.
template <typename Dialog>
void ConnectHelp(Dialog& dialog, const std::function<void(const std::string&)>& help) {
    // An empty function leaves the signal unconnected.
    if (!help)
        return;
    // The dialog is the context and the function is captured by copy, so a later
    // SetViewDialogsHelp does not reach dialogs already open.
    QObject::connect(&dialog, &Dialog::HelpRequested, &dialog,
                     [help](const QString& topic) { help(topic.toStdString()); });
}

class StudioDialogs : public IViewDialogs {
public:
    // A negative answer is the cancel; `kind` is written only for a choice of 0 or more.
    bool AskTrackType(int32_t& kind) override {
        const int chosen = CDlgTrackType::Ask(Parent());
        if (chosen < 0)
            return false;
        kind = chosen;
        return true;
    }
    bool AskName(const std::string& prompt, std::string& name) override {
        QString text = QString::fromStdString(name);
        if (!CDlgGetName::Ask(QString::fromStdString(prompt), text, Parent()))
            return false;
        name = text.toStdString();
        return true;
    }
    bool AskColour(CRgbColor& colour) override { return CDlgPalette::Ask(colour, Parent()); }
    bool AskFade(bool fadeOut, bool crossFade, int32_t& shape, double& seconds) override {
        CDlgFade dialog(shape, seconds, fadeOut, crossFade, Parent());
        ConnectHelp(dialog, m_help);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        shape = dialog.Shape();
        seconds = dialog.Seconds();
        return true;
    }
    void ShowTranscript(const std::string& text) override {
        CDlgVoiceTexts dialog(QString::fromStdString(text), Parent());
        ConnectHelp(dialog, m_help);
        dialog.exec();
    }
    void ShowAbout() override {
        CDlgAbout dialog(Parent());
        dialog.exec();
    }
    void RunExport(CVarnuDoc& doc, const std::string& path) override {
        CDlgExport dialog(doc, path, m_device, Parent());
        dialog.exec();
    }
    // True when the command was handled or changed something, false for commands not listed here;
    // the args are unused.
    bool OpenDialog(ViewCommand command, CVarnuView& view, const ViewArgs&) override {
        CVarnuDoc& doc = view.Document();
        switch (command) {
        case ViewCommand::SessionLength: {
            int seconds = doc.m_sessionSeconds;
            CDlgSessionLength dialog(seconds, Parent());
            ConnectHelp(dialog, view);
            // On cancel the && skips SetSessionLength; an accepted dialog counts only if the
            // document takes the new length.
            return dialog.exec() == QDialog::Accepted && doc.SetSessionLength(dialog.Seconds());
        }
        case ViewCommand::Notes: {
            // The notes are edited on a copy and compared however the dialog closed; only a
            // difference reaches the document and sets its modified flag.
            std::string notes = doc.m_notes;
            CDlgNotes dialog(notes, Parent());
            ConnectHelp(dialog, view);
            dialog.exec();
            if (notes == doc.m_notes)
                return false;
            doc.m_notes = notes;
            doc.SetModified(true);
            return true;
        }
        case ViewCommand::Options:
            return RunOptions(view);
        case ViewCommand::SoundRecorder:
            return MediaWindows::RunSoundRecorder(view);
        case ViewCommand::SoundEditor:
            return MediaWindows::RunSoundEditor(view);
        case ViewCommand::SelectVideo:
            return view.Video().Select();
        case ViewCommand::ToggleVideo:
            return view.Video().Toggle();
        // These video commands report true unconditionally, while Select and Toggle pass on the
        // video window's answer.
        case ViewCommand::VideoClose:
            view.Video().Close();
            return true;
        case ViewCommand::VideoSeekToMarker:
        case ViewCommand::VideoRepaint:
            view.Video().ShowMarker();
            return true;
        case ViewCommand::VideoFit:
        case ViewCommand::VideoPlace:
            view.Video().Place();
            return true;
        default:
            return false;
        }
    }

    AudioDevice* m_device = nullptr;
    std::function<void(const std::string&)> m_help;

private:
    static bool RunOptions(CVarnuView& view) {
        AudioDevice* device = view.Device();
        // Without a sound device the options dialog does not open and the command reports false.
        if (!device)
            return false;
        SettingsOptionsStore store(view.Settings());
        AudioOptions options;
        LoadOptions(options, store);
        CStudioOptionsHardware hardware(*device);
        CDlgOptions dialog(options, store, view.Settings(), hardware, &view);
        // While the dialog is open, its refresh and placement signals run the view's
        // SegmentSelected and VideoPlace commands.
        QObject::connect(&dialog, &CDlgOptions::ViewRefresh, &view,
                         [&view] { view.Execute(ViewCommand::SegmentSelected); });
        QObject::connect(&dialog, &CDlgOptions::VideoPlace, &view,
                         [&view] { view.Execute(ViewCommand::VideoPlace); });
        ConnectHelp(dialog, view);
        dialog.exec();
        return true;
    }
    // activeWindow is null when no window of the application is active; the dialogs then open
    // without a parent.
    static QWidget* Parent() { return QApplication::activeWindow(); }
};

// Used whenever g_dialogs is null; g_dialogs is not owned.
StudioDialogs g_studio;
IViewDialogs* g_dialogs = nullptr;

} // namespace

IViewDialogs& ViewDialogs() {
    return g_dialogs ? *g_dialogs : g_studio;
}

void SetViewDialogs(IViewDialogs* dialogs) {
    g_dialogs = dialogs;
}

void SetViewDialogsDevice(AudioDevice* device) {
    g_studio.m_device = device;
}

void SetViewDialogsHelp(std::function<void(const std::string& topic)> help) {
    g_studio.m_help = std::move(help);
}
