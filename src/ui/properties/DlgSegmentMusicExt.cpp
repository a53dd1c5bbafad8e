/*
 * Shows and edits an external-audio segment: its sound file, trim range and loop mode. ChooseFile,
 * Trim and SetPlayMethod each write into the segment and then call MediaChanged. MediaChanged
 * re-measures the media against the session length and sample rate, refreshes the session, records
 * the change, redraws the labels and reselects the segment. Refresh only reads the segment; with
 * no external segment it blanks the labels and clears the drop list. The settings store keeps the
 * folder of the last chosen file.
 */
#include "ui/properties/DlgSegmentMusicExt.h"

#include "model/MessageBox.h"
#include "model/SegmentMusicExt.h"
#include "model/VarnuDoc.h"
#include "services/SettingsStore.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/properties/PropertiesHost.h"

#include <QFileInfo>

#include <cmath>

CDlgSegmentMusicExt::CDlgSegmentMusicExt(const PropertiesContext& context, QWidget* parent)
    : CDlgPropertiesBase(context, parent), m_file(new CUiControlLabel(this)),
      m_length(new CUiControlLabel(this)), m_trim(new CUiControlLabel(this)) {
    CUiControlButtonText* file = MakeButton(QStringLiteral("File"));
    CUiControlButtonText* trim = MakeButton(QStringLiteral("Trim"));
    AddLine({file, trim}, 28);
    AddLine({m_file}, 24);
    AddLine({m_length}, 24);
    AddLine({m_trim}, 24);
    // The entries come from LoopModeName for indexes 0 to 2, so the list index is the value stored
    // in m_loopMode.
    m_method = AddDroplist(QStringLiteral("Play method"), {QString::fromLatin1(LoopModeName(0)),
                                                           QString::fromLatin1(LoopModeName(1)),
                                                           QString::fromLatin1(LoopModeName(2))});
    connect(file, &CUiControlButton::Clicked, this, &CDlgSegmentMusicExt::ChooseFile);
    connect(trim, &CUiControlButton::Clicked, this, &CDlgSegmentMusicExt::Trim);
    connect(m_method, &CUiControlDroplist::SelectionChanged, this,
            &CDlgSegmentMusicExt::SetPlayMethod);
}

CSegmentMusicExt* CDlgSegmentMusicExt::External() const {
    return dynamic_cast<CSegmentMusicExt*>(m_segment);
}

QString CDlgSegmentMusicExt::FormatTime(double seconds) {
    // Negative input clamps to zero, and rounding to whole milliseconds happens once before
    // splitting. Example: 3725.5 s gives 3725500 ms, so 1 hour, 3725500/60000 = 62 % 60 = 2
    // minutes, 3725 % 60 = 5 seconds and 500 ms, printed "01:02:05.500".
    const long long ms = std::llround(std::max(0.0, seconds) * 1000.0);
    return QString::asprintf("%2.2d:%2.2d:%2.2d.%3.3d", int(ms / 3600000), int(ms / 60000 % 60),
                             int(ms / 1000 % 60), int(ms % 1000));
}

void CDlgSegmentMusicExt::Refresh() {
    CSegmentMusicExt* ext = External();
    if (!ext) {
        m_file->SetText({});
        m_length->SetText({});
        m_trim->SetText({});
        m_method->SetSelected(-1);
        return;
    }
    // Only the file name part of the stored path is shown.
    m_file->SetText(QFileInfo(QString::fromStdString(ext->m_path)).fileName());
    // The length shown is the trim range, end minus start, not the file's full length.
    m_length->SetText(QStringLiteral("Length: ") +
                      FormatTime(ext->m_trimEndSeconds - ext->m_trimStartSeconds));
    m_trim->SetText(FormatTime(ext->m_trimStartSeconds) + QStringLiteral(" - ") +
                    FormatTime(ext->m_trimEndSeconds));
    m_method->SetSelected(ext->m_loopMode);
}

void CDlgSegmentMusicExt::ChooseFile() {
    CSegmentMusicExt* ext = External();
    // Without a file dialog service in the context the button does nothing.
    if (!ext || !m_context.files)
        return;
    std::string folder;
    // Without a settings store the dialog opens with an empty folder.
    if (m_context.settings)
        m_context.settings->ReadString(SettingNames::FolderExternalMusic, folder);
    std::string path;
    // Cancelling the dialog leaves the segment unchanged.
    if (!m_context.files->OpenFile(kFileTitle, folder, path))
        return;
    ext->m_path = path;
    // A new file drops the old trim range by setting both bounds to zero.
    ext->m_trimStartSeconds = 0.0;
    ext->m_trimEndSeconds = 0.0;
    // Stores the chosen file's folder, so the next dialog opens there.
    if (m_context.settings)
        m_context.settings->WriteString(
            SettingNames::FolderExternalMusic,
            QFileInfo(QString::fromStdString(path)).absolutePath().toStdString());
    MediaChanged();
}

void CDlgSegmentMusicExt::Trim() {
    CSegmentMusicExt* ext = External();
    // Trimming needs a chosen file; without one the button does nothing.
    if (!ext || ext->m_path.empty())
        return;
    if (!m_context.trimmer) {
        ShowMessage("Trim the Sound File", "The sound editor is not available.", {},
                    MessageIcon::Exclamation, MB_OK);
        return;
    }
    // The trimmer works on copies. If it fails or returns an empty or reversed range, the segment
    // keeps its old bounds. For example, 5.0 to 5.0 is rejected.
    double start = ext->m_trimStartSeconds;
    double end = ext->m_trimEndSeconds;
    if (!m_context.trimmer->Trim(ext->m_path, start, end) || end <= start)
        return;
    ext->m_trimStartSeconds = start;
    ext->m_trimEndSeconds = end;
    MediaChanged();
}

void CDlgSegmentMusicExt::SetPlayMethod(int index) {
    CSegmentMusicExt* ext = External();
    if (!ext || index < 0)
        return;
    ext->m_loopMode = index;
    // Only "Play once" fixes the segment's length by its file.
    MediaChanged();
}

void CDlgSegmentMusicExt::MediaChanged() {
    CSegmentMusicExt* ext = External();
    if (!ext)
        return;
    // Without a document the media is not re-measured, but the session is still refreshed and the
    // change recorded.
    if (m_context.doc) {
        // The host's sample rate is used when a host exists; otherwise the document's rate is
        // used.
        const int rate =
            m_context.host ? m_context.host->SampleRate() : m_context.doc->GetSampleRate();
        ext->UpdateMedia(m_context.doc->m_sessionSeconds, rate);
    }
    Send(ViewCommand::SessionRefresh);
    Modified("External audio");
    // Refresh comes after UpdateMedia, so the labels show whatever values it stored.
    // SegmentSelected is sent last to reselect the segment.
    Refresh();
    Send(ViewCommand::SegmentSelected);
}
