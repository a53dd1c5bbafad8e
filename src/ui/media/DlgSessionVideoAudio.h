#pragma once
// The video audio dialog, shown after a background video was chosen: tells whether the video
// has a sound track and, when it has, extracts it to an MP3 file beside the video on a worker
// thread with a progress bar; at the end the "Audio from Video" track is added to the session.
// The job is polled by a 100 ms timer. UI thread only.

#include "media/video/VideoAudioExtraction.h"
#include "ui/kit/UiDialog.h"

#include <QTimer>

#include <functional>

class CUiControlButtonText;
class CUiControlLabel;
class CUiControlProgress;
class CVarnuDoc;

class CDlgSessionVideoAudio : public CUiDialog {
    Q_OBJECT
public:
    /// Esc and the close button.
    void reject() override;
    static constexpr int kPollMs = 100;

    /// `sessionChanged` is called after the track was added (the view refreshes).
    CDlgSessionVideoAudio(CVarnuDoc& doc, const std::string& videoPath,
                          std::function<void()> sessionChanged, QWidget* parent = nullptr);

    /// Starts the extraction (the Extract button).
    void Extract();
    /// The timer: progress, and the job's end.
    void Poll();

    VideoAudioExtraction& Extraction() { return m_extraction; }
    QString NoteText() const;
    double ProgressPosition() const;
    CUiControlButtonText* ExtractButton() const { return m_extract; }

private:
    VideoAudioExtraction m_extraction;
    std::function<void()> m_sessionChanged;
    QTimer m_poll;
    bool m_closeWhenDone = false;

    CUiControlLabel* m_note;
    CUiControlProgress* m_progress;
    CUiControlButtonText* m_extract;
    CUiControlButtonText* m_close;
};
