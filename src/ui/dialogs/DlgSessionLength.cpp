/*
 * Edits a session length in seconds through a time box. m_seconds changes only in OnCommitted,
 * which raises the box's total to the minimum and rewrites the box. m_shown holds the box text as
 * last written, so OnOk can tell whether the user typed anything since. m_closing, set in done,
 * keeps the commit that can fire while the dialog hides from altering the result.
 */
#include "ui/dialogs/DlgSessionLength.h"

#include "model/MessageBox.h"
#include "ui/dialogs/DialogUnits.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlTime.h"

CDlgSessionLength::CDlgSessionLength(int seconds, QWidget* parent)
    : CUiDialog(parent), m_label(new CUiControlLabel(
                             QStringLiteral("Session length (Hours : Minutes : Seconds)"), this)),
      m_time(new CUiControlTime(this)),
      m_hint(new CUiControlLabel(QStringLiteral("H : M : S"), this)),
      m_description(new CUiControlLabel(Description(), this)),
      m_ok(new CUiControlButtonText(QStringLiteral("OK"), this)),
      m_cancel(new CUiControlButtonText(QStringLiteral("Cancel"), this)),
      m_help(new CUiControlButtonText(QStringLiteral("Help"), this)), m_seconds(seconds) {
    SetCaption(QStringLiteral("Session Length"));
    resize(DialogUnits::X(257), DialogUnits::Y(159));
    m_description->SetWordWrap(true);
    m_description->SetAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hint->SetAlignment(Qt::AlignCenter);
    m_time->SetSeconds(seconds);
    // The text as written here is what OnOk compares against to detect edits.
    m_shown = m_time->Text();
    connect(m_time, &CUiControlTime::Committed, this, [this] { OnCommitted(); });
    connect(m_ok, &CUiControlButton::Clicked, this, [this] { OnOk(); });
    connect(m_cancel, &CUiControlButton::Clicked, this, &QDialog::reject);
    connect(m_help, &CUiControlButton::Clicked, this,
            [this] { emit HelpRequested(QString::fromLatin1(kHelpTopic)); });
}

// On Cancel `seconds` keeps the caller's value.
bool CDlgSessionLength::Ask(int& seconds, QWidget* parent) {
    CDlgSessionLength dialog(seconds, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    seconds = dialog.Seconds();
    return true;
}

QString CDlgSessionLength::Description() {
    return QStringLiteral("Click the time box above to change the session length.\n\n") +
           QStringLiteral("If the session contains segments and you change its length, ") +
           QStringLiteral("the segments will maintain their relative position in the "
                          "session.\n\n") +
           QStringLiteral("Click the Help button to learn more.");
}

QString CDlgSessionLength::FormatLength(int seconds) {
    // Hours are not wrapped; 3725 seconds gives 01:02:05.
    return QString::asprintf("%02.2d:%02.2d:%02.2d", seconds / 3600, seconds / 60 % 60,
                             seconds % 60);
}

int CDlgSessionLength::CheckedLength(int seconds) {
    // Only the lower bound is checked here; for example, 7 shows the message and returns 10.
    if (seconds >= kMinimumSeconds)
        return seconds;
    const std::string headline =
        QString::asprintf("Sessions should be at least %d seconds long.", kMinimumSeconds)
            .toStdString();
    ShowMessage("Session", headline, {}, MessageIcon::Exclamation, MB_OK);
    return kMinimumSeconds;
}

void CDlgSessionLength::done(int result) {
    // Set before the base call, because closing hides the dialog and can commit the box during
    // that call.
    m_closing = true;
    CUiDialog::done(result);
}

void CDlgSessionLength::OnCommitted() {
    // The box loses the focus when the dialog closes; that commit comes after the answer.
    if (m_closing)
        return;
    m_seconds = CheckedLength(m_time->TotalSeconds());
    // The box is rewritten with the checked value and m_shown is refreshed, so pressing OK right
    // after a commit does not commit again.
    m_time->SetSeconds(m_seconds);
    m_shown = m_time->Text();
}

void CDlgSessionLength::OnOk() {
    // Digits typed without Enter still count; a box left as it was keeps the length given,
    // even one the box cannot show.
    if (m_time->Text() != m_shown)
        m_time->Commit();
    accept();
}

void CDlgSessionLength::resizeEvent(QResizeEvent* event) {
    using namespace DialogUnits;
    const int margin = X(10);
    const int w = width() - 2 * margin;
    m_label->setGeometry(margin, Y(10), w, Y(10));
    const int tw = X(70);
    m_time->setGeometry((width() - tw) / 2, Y(24), tw, Y(16));
    m_hint->setGeometry((width() - tw) / 2, Y(42), tw, Y(10));
    const int bh = Y(14);
    const int by = height() - Y(8) - bh;
    // The description fills from Y(58) down to Y(4) above the button row.
    m_description->setGeometry(margin, Y(58), w, by - Y(62));
    const int bw = X(50);
    const int gap = X(4);
    // Help, Cancel and OK run from right to left, each X(4) apart.
    m_help->setGeometry(width() - margin - bw, by, bw, bh);
    m_cancel->setGeometry(width() - margin - 2 * bw - gap, by, bw, bh);
    m_ok->setGeometry(width() - margin - 3 * bw - 2 * gap, by, bw, bh);
    CUiDialog::resizeEvent(event);
}

CDlgSessionLength::~CDlgSessionLength() {
    // Destroying a visible dialog hides it, which takes the focus from the time box and commits
    // it after this object's members are gone.
    disconnect(m_time, nullptr, this, nullptr);
}
