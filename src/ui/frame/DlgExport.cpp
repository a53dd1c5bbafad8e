/*
 * Runs a session export and shows its progress. Once the dialog is first shown, RunExport loads
 * the audio options and starts the mixer in export mode. It then fills the format and length
 * labels and runs either a plain export job or a two-pass loudness export. Both kinds of job
 * report through OnProgress, which updates the labels, pumps events and returns m_exporting, so
 * RequestCancel can stop the job between reports. On success the dialog hides, shows the end
 * dialog and is accepted; on failure or cancel it is rejected.
 */
#include "ui/frame/DlgExport.h"

#include "audio/engine/AudioMixer.h"
#include "audio/engine/LoudnessExport.h"
#include "audio/io/ExportFormat.h"
#include "media/cd/CdPrepareJob.h"
#include "media/cd/DiscWriterLibburn.h"
#include "media/export/ExportEndPlayer.h"
#include "model/MessageBox.h"
#include "model/VarnuDoc.h"
#include "services/SettingsOptionsStore.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlProgress.h"
#include "ui/kit/UiStyle.h"
#include "ui/media/DlgExportEnd.h"
#include "ui/media/MediaWindows.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

CDlgExport::CDlgExport(CVarnuDoc& doc, std::string targetPath, AudioDevice* device, QWidget* parent)
    : CUiDialog(parent), m_doc(doc), m_targetPath(std::move(targetPath)), m_device(device),
      m_fileName(new CUiControlLabel(this)), m_format(new CUiControlLabel(this)),
      m_length(new CUiControlLabel(this)), m_timeRemaining(new CUiControlLabel(this)),
      m_percent(new CUiControlLabel(this)), m_progress(new CUiControlProgress(this)),
      m_cancel(new CUiControlButtonText(QStringLiteral("Cancel"), this)) {
    SetCaption(QStringLiteral("Exporting Sound File"));
    SetNominalSize(460, 230);
    setModal(true);
    // row is the minimum height shared by every caption and value label.
    const int row = CUiStyle::Scaled(22);
    auto* grid = new QGridLayout(this);
    const QString captions[] = {QStringLiteral("File name"), QStringLiteral("Format"),
                                QStringLiteral("Length"), QStringLiteral("Time remaining")};
    CUiControlLabel* values[] = {m_fileName, m_format, m_length, m_timeRemaining};
    for (int i = 0; i < 4; ++i) {
        auto* caption = new CUiControlLabel(captions[i], this);
        caption->setMinimumHeight(row);
        values[i]->setMinimumHeight(row);
        grid->addWidget(caption, i, 0);
        // Each value spans columns 1 and 2, so it lines up with the progress bar and the percent
        // below.
        grid->addWidget(values[i], i, 1, 1, 2);
    }
    m_progress->setMinimumHeight(CUiStyle::Scaled(16));
    m_percent->setMinimumHeight(row);
    m_percent->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_progress, 4, 0, 1, 2);
    grid->addWidget(m_percent, 4, 2);
    m_cancel->setFixedSize(CUiStyle::Scaled(70), CUiStyle::Scaled(24));
    // Cancel spans all three columns and is centred across them.
    grid->addWidget(m_cancel, 5, 0, 1, 3, Qt::AlignHCenter);
    // Only the value column stretches, so the captions and the percent keep their natural width.
    grid->setColumnStretch(1, 1);
    connect(m_cancel, &CUiControlButton::Clicked, this, &CDlgExport::RequestCancel);

    // Only the file name is shown; the folder part of the target is left out.
    m_fileName->SetText(
        QString::fromStdString(std::filesystem::path(m_targetPath).filename().string()));
    m_timeRemaining->SetText(QStringLiteral("..."));
    m_percent->SetText(QStringLiteral("0.00%"));
}

CDlgExport::~CDlgExport() = default;

QString CDlgExport::FormatName(int format) {
    // Codes 1 to 3 map to the compressed and lossless names; 0 and any other value read as WAV.
    switch (format) {
    case 1:
        return QStringLiteral("MP3 (compressed)");
    case 2:
        return QStringLiteral("OGG (compressed)");
    case 3:
        return QStringLiteral("FLAC (lossless)");
    default:
        return QStringLiteral("WAV (uncompressed)");
    }
}

QString CDlgExport::FileNameText() const {
    return m_fileName->Text();
}
QString CDlgExport::FormatText() const {
    return m_format->Text();
}
QString CDlgExport::LengthText() const {
    return m_length->Text();
}
QString CDlgExport::TimeRemainingText() const {
    return m_timeRemaining->Text();
}
QString CDlgExport::PercentText() const {
    return m_percent->Text();
}
double CDlgExport::ProgressFraction() const {
    return m_progress->Position();
}

void CDlgExport::showEvent(QShowEvent* event) {
    CUiDialog::showEvent(event);
    // m_started makes sure the export starts only once, however many times the dialog is shown.
    if (!m_started) {
        m_started = true;
        // Start once the dialog is on the screen.
        QTimer::singleShot(0, this, [this] { RunExport(); });
    }
}

ExportResult CDlgExport::RunExport() {
    // Set here as well, so a direct call made before the dialog is shown also prevents the
    // automatic start in showEvent.
    m_started = true;
    AudioOptions options;
    // Options handed in through m_options take priority; without them the stored settings are
    // loaded.
    if (m_options) {
        options = *m_options;
    } else {
        SettingsOptionsStore store;
        LoadOptions(options, store);
    }
    const unsigned sampleRate = SampleRate(options);

    MixerStartInfo info;
    info.tracks = &m_doc.m_tracks;
    info.sampleRate = sampleRate;
    info.sessionSeconds = static_cast<uint32_t>(m_doc.m_sessionSeconds);
    info.startFraction = 0.0;
    info.brainwaves = &m_doc.m_brainwaves;
    info.bilateral = &m_doc.m_bilateral;
    info.volumeGraph = &m_doc.m_volumeGraph;
    // A failing source leaves the rest of the export silent; the export goes on, and the user
    // is told why once it has ended (the mixer thread only stores the text).
    std::mutex failureMutex;
    // notify captures these locals by reference. The mixer is declared after them, so it is
    // destroyed before they go out of scope.
    std::string failure;
    info.notify = [&failureMutex, &failure](const char* text) {
        std::lock_guard lock(failureMutex);
        // Only the first failure is kept; a null or empty text is replaced by the generic one.
        if (failure.empty())
            failure = text && *text ? text : "A sound source failed.";
    };

    CAudioMixer mixer;
    if (!mixer.StartExport(info)) {
        // A mixer that will not start ends the export before any label is filled and before
        // m_exporting is set.
        done(QDialog::Rejected);
        ShowMessage("Export", "Failed to start the export.", {}, MessageIcon::Exclamation, MB_OK);
        return ExportResult::Failed;
    }
    // A bit rate the format cannot carry at this rate gives way to the nearest it can: say so.
    const std::string bitrateNotice =
        BitrateNotice(options.exportFormatType, sampleRate, BitrateOfIndex(options.exportCompress));
    // With a notice the label reads, for example, "MP3 (compressed) - " followed by the notice
    // text.
    QString formatText = bitrateNotice.empty() ? FormatName(options.exportFormatType)
                                               : FormatName(options.exportFormatType) + " - " +
                                                     QString::fromStdString(bitrateNotice);
    // Index 0 and any index out of range mean no normalisation, so kExportLoudnessTexts and the
    // loudness tables are indexed only inside their range.
    const bool normalise =
        options.exportLoudness > 0 && options.exportLoudness < kExportLoudnessCount;
    if (normalise)
        formatText += " - " + QString::fromLatin1(kExportLoudnessTexts[options.exportLoudness]);
    m_format->SetText(formatText);
    m_length->SetText(QString::fromStdString(ExportLengthText(mixer.GetTotalFrames(), sampleRate)));

    ExportSettings settings;
    settings.path = m_targetPath;
    settings.format = options.exportFormatType;
    settings.bitrateIndex = options.exportCompress;
    settings.sampleType = options.exportSampleType;
    settings.sampleRate = sampleRate;
    // m_exporting is true only while a job runs. OnProgress returns it, so clearing it in
    // RequestCancel stops the job at its next report.
    m_exporting = true;
    ExportResult result;
    LoudnessOutcome loudness;
    if (normalise) {
        result = RunLoudnessExport(mixer, settings, options.exportLoudness, loudness);
    } else {
        ExportJob job(mixer, settings);
        // The injected clock is used only by the plain job; the loudness path does not take it.
        if (m_clock)
            job.SetClock(m_clock);
        job.SetProgressCallback([this](const ExportProgress& p) { return OnProgress(p); });
        result = job.Run();
    }
    // m_exporting is cleared before the end messages, so Cancel or Escape from here on closes
    // nothing early and asks nothing.
    m_exporting = false;
    mixer.StopExport();
    // loudness is written only on the loudness path, and the limiter message appears only when
    // that export finished.
    if (result == ExportResult::Finished && loudness.limited) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "The true-peak limiter lowered the loudest peaks by up to %.1f dB to keep "
                      "them under %.1f dBTP. The file measures %.1f LUFS.",
                      loudness.limitedDb, kExportTruePeakDbtp, loudness.result.integratedLufs);
        ShowMessage("Export", text, {}, MessageIcon::Information, MB_OK);
    }

    // Source failures are reported only for a finished export; a cancelled or failed run does not
    // mention them.
    if (result == ExportResult::Finished && !failure.empty())
        ShowMessage("Audio Mixer", failure, {}, MessageIcon::Exclamation, MB_OK);
    if (result == ExportResult::Finished) {
        // The progress dialog is hidden while the end dialog runs, and it is accepted only after
        // that dialog's exec() returns.
        hide();
        ShowEndDialog(options, sampleRate);
        done(QDialog::Accepted);
    } else {
        // Cancelled: the encoder has removed what it wrote; nothing is left at the target.
        done(QDialog::Rejected);
    }
    return result;
}

void CDlgExport::ShowEndDialog(const AudioOptions& options, unsigned sampleRate) {
    // The end dialog gets the target split into folder and file name, whether a CD would need a
    // conversion, and the chosen disc writer.
    const std::filesystem::path target(m_targetPath);
    ExportEndSetup setup;
    setup.folder = target.parent_path().string();
    setup.fileName = target.filename().string();
    setup.backgroundVideo = m_doc.m_backgroundVideo;
    setup.needsConversion =
        CdNeedsConversion(options.exportFormatType, options.exportSampleType, sampleRate);
    setup.burningDevice = options.burningDevice;

    std::unique_ptr<ExportEndPlayer> player;
    // A preview player exists only when a playback device was given. It lives until the end dialog
    // returns, and the hooks hold only its raw pointer.
    if (m_device)
        player = std::make_unique<ExportEndPlayer>(*m_device);
    ExportEndHooks hooks;
    hooks.discWriters = DiscWriterLibburn::Factory();
    hooks.player = player.get();
    hooks.showInFolder = MediaWindows::ShowInFileManager;
    hooks.viewStatus = m_statusSink;
    // The end dialog uses this dialog's parent, because this dialog is hidden by now.
    CDlgExportEnd dialog(std::move(setup), std::move(hooks), parentWidget());
    dialog.exec();
}

ExportResult CDlgExport::RunLoudnessExport(IFrameSource& source, const ExportSettings& settings,
                                           int loudnessIndex, LoudnessOutcome& outcome) {
    // The render pass takes most of the time; the encoding pass from the float file the rest.
    constexpr double kRenderShare = 0.85;
    // report turns a fraction into a full progress record: 0.4237 gives the percent text "42.37%".
    auto report = [this](double fraction, std::string timeRemaining, bool finished) {
        ExportProgress p;
        p.fraction = fraction;
        char text[32];
        std::snprintf(text, sizeof text, "%3.2f%%", fraction * 100.0);
        p.percentText = text;
        p.timeRemaining = std::move(timeRemaining);
        p.finished = finished;
        return OnProgress(p);
    };
    // The loudness target comes from the table at loudnessIndex, and the true-peak ceiling is
    // fixed. RunExport checks that the index is in range before calling.
    LoudnessExport job(source, settings, {kExportLoudnessLufs[loudnessIndex], kExportTruePeakDbtp});
    job.SetProgressCallback([&](const ExportProgress& p) {
        // The render pass fills 0 to 0.85 of the bar. It never sets finished, so events keep being
        // pumped throughout.
        return report(p.fraction * kRenderShare, p.timeRemaining, false);
    });
    job.SetWriteProgress([&](double fraction) {
        // The write pass maps 0 to 1 onto 0.85 to 1.0, so 0.5 gives 0.925. It sends no time
        // remaining and marks finished once it reaches 1.0.
        return report(kRenderShare + (1.0 - kRenderShare) * fraction, {}, fraction >= 1.0);
    });
    const ExportResult result = job.Run();
    outcome = job.Outcome();
    return result;
}

bool CDlgExport::OnProgress(const ExportProgress& p) {
    m_timeRemaining->SetText(QString::fromStdString(p.timeRemaining));
    m_progress->SetPosition(p.fraction);
    m_percent->SetText(QString::fromStdString(p.percentText));
    // The observer, when set, sees every report after the labels have been updated.
    if (m_observer)
        m_observer(p);
    // Pumping events during the blocking run lets repaints and Cancel clicks through, which is how
    // RequestCancel and reject run mid-export; the final report skips this.
    if (!p.finished)
        QCoreApplication::processEvents();
    return m_exporting;
}

void CDlgExport::RequestCancel() {
    if (!m_exporting)
        return;
    const int answer = ShowMessage("Export", "Are you sure you want to cancel the export process?",
                                   {}, MessageIcon::Question, MB_Yes | MB_Cancel);
    // Yes, or any answer other than Cancel, stops the export; the job sees this at its next
    // progress call.
    if (answer != MB_Cancel)
        m_exporting = false;
}

void CDlgExport::reject() {
    // Escape or the close button during an export asks to cancel instead of closing. The dialog
    // then closes from RunExport once the job returns.
    if (m_exporting) {
        RequestCancel();
        return;
    }
    CUiDialog::reject();
}

void CDlgExport::resizeEvent(QResizeEvent* event) {
    CUiDialog::resizeEvent(event);
}
