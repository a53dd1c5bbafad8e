/*
 * Runs the video audio dialog around one VideoAudioExtraction job. The constructor lays out the
 * note, progress bar and two buttons. Extract starts the job and the poll timer, and Poll reads
 * progress and then the outcome on every tick until the job ends. Added refreshes the session
 * through the callback and accepts the dialog. Failed and Cancelled stop the timer and enable
 * Extract again. reject never closes during a job: it cancels, and Poll closes once the outcome
 * arrives.
 */
#include "ui/media/DlgSessionVideoAudio.h"

#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlProgress.h"
#include "ui/kit/UiStyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

CDlgSessionVideoAudio::CDlgSessionVideoAudio(CVarnuDoc& doc, const std::string& videoPath,
                                             std::function<void()> sessionChanged, QWidget* parent)
    : CUiDialog(parent), m_extraction(doc, videoPath), m_sessionChanged(std::move(sessionChanged)),
      m_note(new CUiControlLabel(this)), m_progress(new CUiControlProgress(this)),
      m_extract(new CUiControlButtonText(QStringLiteral("Extract the audio"), this)),
      m_close(new CUiControlButtonText(QStringLiteral("Close"), this)) {
    SetCaption(QStringLiteral("Video"));
    SetNominalSize(460, 170);
    setModal(true);
    m_note->SetWordWrap(true);
    m_note->SetText(NoteText());
    m_note->setMinimumHeight(CUiStyle::Scaled(44));
    m_progress->setFixedHeight(CUiStyle::Scaled(16));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (CUiControlButtonText* button : {m_extract, m_close}) {
        button->setFixedSize(CUiStyle::Scaled(130), CUiStyle::Scaled(26));
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_note, 1);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    // A video without sound offers no extraction.
    m_extract->setVisible(m_extraction.HasAudio());
    m_progress->setVisible(m_extraction.HasAudio());
    connect(m_extract, &CUiControlButton::Clicked, this, &CDlgSessionVideoAudio::Extract);
    connect(m_close, &CUiControlButton::Clicked, this, &CDlgSessionVideoAudio::reject);
    // The timer is only set up here. Extract starts it and every final outcome in Poll stops it,
    // so isActive tells reject whether a job is still running.
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &CDlgSessionVideoAudio::Poll);
}

// A non-empty note from the extraction wins; the fixed text is shown only when it returns an empty
// string.
QString CDlgSessionVideoAudio::NoteText() const {
    const std::string note = m_extraction.NoteText();
    if (!note.empty())
        return QString::fromStdString(note);
    return QStringLiteral("The video contains an audio track. It can be extracted to an MP3 "
                          "file and added to the session as an external audio track.");
}

double CDlgSessionVideoAudio::ProgressPosition() const {
    return m_progress->Position();
}

void CDlgSessionVideoAudio::Extract() {
    // A Start that fails leaves Extract enabled and the timer stopped, so the user can try again
    // and reject closes at once.
    if (!m_extraction.Start())
        return;
    m_extract->Enable(false);
    m_poll.start();
}

void CDlgSessionVideoAudio::Poll() {
    // Progress is read before the outcome and clamped for the bar, so a reported 1.03 shows as
    // full and a negative value as empty.
    m_progress->SetPosition(std::clamp(m_extraction.Progress(), 0.0, 1.0));
    switch (m_extraction.Poll()) {
    case VideoAudioExtraction::Outcome::Running:
    case VideoAudioExtraction::Outcome::Idle:
        return;
    case VideoAudioExtraction::Outcome::Added:
        m_poll.stop();
        if (m_sessionChanged)
            m_sessionChanged();
        // Added closes as accepted whatever m_closeWhenDone says. The callback runs first, so the
        // view refreshes before exec returns.
        done(QDialog::Accepted);
        return;
    case VideoAudioExtraction::Outcome::Failed:
        m_poll.stop();
        m_extract->Enable(true);
        break;
    case VideoAudioExtraction::Outcome::Cancelled:
        m_poll.stop();
        m_extract->Enable(true);
        break;
    }
    // Reached only after Failed or Cancelled. If the user asked to close during the job, the
    // dialog closes now as rejected; otherwise it stays open with Extract enabled.
    if (m_closeWhenDone)
        done(QDialog::Rejected);
}

// Esc or Close with no job running closes normally. During a job it only marks the request and
// cancels, and a second Esc cancels again.
void CDlgSessionVideoAudio::reject() {
    if (m_poll.isActive()) {
        // The job removes its partial file; the dialog closes when it has ended.
        m_closeWhenDone = true;
        m_extraction.Cancel();
        return;
    }
    CUiDialog::reject();
}
