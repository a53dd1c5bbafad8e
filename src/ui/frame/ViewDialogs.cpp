#include "ui/frame/ViewDialogs.h"

#include "model/VarnuDoc.h"
#include "ui/dialogs/DlgFade.h"
#include "ui/dialogs/DlgGetName.h"
#include "ui/dialogs/DlgNotes.h"
#include "ui/dialogs/DlgPalette.h"
#include "ui/dialogs/DlgSessionLength.h"
#include "ui/dialogs/DlgTrackType.h"
#include "ui/dialogs/DlgVoiceTexts.h"
#include "ui/frame/DlgAbout.h"
#include "ui/frame/DlgExport.h"
#include "ui/frame/VarnuView.h"

#include <QApplication>

namespace {

class StudioDialogs : public IViewDialogs {
public:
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
        int chosen = shape;
        if (!CDlgFade::Ask(fadeOut, crossFade, chosen, seconds, Parent()))
            return false;
        shape = chosen;
        return true;
    }
    void ShowTranscript(const std::string& text) override {
        CDlgVoiceTexts dialog(QString::fromStdString(text), Parent());
        dialog.exec();
    }
    void ShowAbout() override {
        CDlgAbout dialog(Parent());
        dialog.exec();
    }
    void RunExport(CVarnuDoc& doc, const std::string& path) override {
        CDlgExport dialog(doc, path, Parent());
        dialog.exec();
    }
    bool OpenDialog(ViewCommand command, CVarnuView& view, const ViewArgs&) override {
        CVarnuDoc& doc = view.Document();
        switch (command) {
        case ViewCommand::SessionLength: {
            int seconds = doc.m_sessionSeconds;
            return CDlgSessionLength::Ask(seconds, Parent()) && doc.SetSessionLength(seconds);
        }
        case ViewCommand::Notes: {
            std::string notes = doc.m_notes;
            CDlgNotes dialog(notes, Parent());
            dialog.exec();
            if (notes == doc.m_notes)
                return false;
            doc.m_notes = notes;
            doc.SetModified(true);
            return true;
        }
        default:
            return false;
        }
    }

private:
    static QWidget* Parent() { return QApplication::activeWindow(); }
};

StudioDialogs g_studio;
IViewDialogs* g_dialogs = nullptr;

} // namespace

IViewDialogs& ViewDialogs() {
    return g_dialogs ? *g_dialogs : g_studio;
}

void SetViewDialogs(IViewDialogs* dialogs) {
    g_dialogs = dialogs;
}
