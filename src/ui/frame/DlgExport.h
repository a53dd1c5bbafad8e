#pragma once
// The export dialog ("Exporting Sound File"): renders the session with its own mixer from the
// start to the end of the last segment and writes it to the target file, showing the file
// name, format, length, time remaining and progress ("%3.2f%%"). The export starts as soon as
// the dialog is shown and runs on the UI thread, letting pending window events through at
// every progress update, so Cancel works while it runs. Cancel asks first; a cancelled export
// leaves no file behind. A finished export hands over to the end-of-export dialog. UI thread
// only.

#include "audio/device/AudioOptions.h"
#include "audio/engine/ExportJob.h"
#include "ui/kit/UiDialog.h"

#include <functional>
#include <optional>
#include <string>

class AudioDevice;
class CUiControlButtonText;
class CUiControlLabel;
class CUiControlProgress;
class CVarnuDoc;

class CDlgExport : public CUiDialog {
    Q_OBJECT
public:
    /// `device` (may be null) plays the written file in the end-of-export dialog.
    CDlgExport(CVarnuDoc& doc, std::string targetPath, AudioDevice* device = nullptr,
               QWidget* parent = nullptr);
    ~CDlgExport() override;

    /// Runs the whole export (also started by showing the dialog) and closes the dialog:
    /// accepted when the file was written, rejected otherwise.
    ExportResult RunExport();

    /// Export options to use instead of the ones in the settings.
    void SetOptions(const AudioOptions& options) { m_options = options; }
    /// The millisecond clock of the progress updates (the steady clock by default).
    void SetClock(ExportJob::Clock clock) { m_clock = std::move(clock); }
    /// Sets the main window's status text for the end-of-export dialog's CD and video jobs.
    void SetStatusSink(std::function<void(const std::string&)> sink) {
        m_statusSink = std::move(sink);
    }
    /// Called after every progress update has been shown.
    void SetProgressObserver(std::function<void(const ExportProgress&)> observer) {
        m_observer = std::move(observer);
    }

    /// Cancel, as the Cancel button and closing the window do: while exporting, asks whether
    /// to cancel; any answer but Cancel stops the export at its next update.
    void RequestCancel();

    bool IsExporting() const { return m_exporting; }
    const std::string& TargetPath() const { return m_targetPath; }
    QString FileNameText() const;
    QString FormatText() const;
    QString LengthText() const;
    QString TimeRemainingText() const;
    QString PercentText() const;
    double ProgressFraction() const;

    /// "WAV (uncompressed)", "MP3 (compressed)", "OGG (compressed)" or "FLAC (lossless)".
    static QString FormatName(int format);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool OnProgress(const ExportProgress& progress);
    // The export through the loudness pass, its two passes shown as one progress bar.
    ExportResult RunLoudnessExport(IFrameSource& source, const ExportSettings& settings,
                                   int loudnessIndex, struct LoudnessOutcome& outcome);
    void ShowEndDialog(const AudioOptions& options, unsigned sampleRate);

    CVarnuDoc& m_doc;
    std::string m_targetPath;
    AudioDevice* m_device;
    std::function<void(const std::string&)> m_statusSink;
    std::optional<AudioOptions> m_options;
    ExportJob::Clock m_clock;
    std::function<void(const ExportProgress&)> m_observer;
    bool m_started = false;
    bool m_exporting = false;

    CUiControlLabel* m_fileName;
    CUiControlLabel* m_format;
    CUiControlLabel* m_length;
    CUiControlLabel* m_timeRemaining;
    CUiControlLabel* m_percent;
    CUiControlProgress* m_progress;
    CUiControlButtonText* m_cancel;
};
