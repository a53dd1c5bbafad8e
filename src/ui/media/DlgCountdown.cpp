/*
 * Drives a RecorderCountdown from a QTimer. The constructor starts both, and each timeout calls
 * Tick, which either ends the modal loop with kFinished or repaints the current count. Esc ends it
 * with whatever Cancel returns, and Run reports true only for kFinished.
 */
#include "ui/media/DlgCountdown.h"

#include "ui/kit/UiStyle.h"

#include <QPainter>

CDlgCountdown::CDlgCountdown(QWidget* parent) : CUiDialog(parent) {
    SetCaption(QStringLiteral("Sound Recorder"));
    SetNominalSize(300, 200);
    setModal(true);
    m_countdown.Start();
    m_timer.setInterval(RecorderCountdown::kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CDlgCountdown::Tick);
    m_timer.start();
}

bool CDlgCountdown::Run(QWidget* parent) {
    CDlgCountdown dialog(parent);
    dialog.CentreOnParent();
    return dialog.exec() == RecorderCountdown::kFinished;
}

void CDlgCountdown::Tick() {
    if (m_countdown.Tick() == RecorderCountdown::kFinished) {
        // The timer stops before done so no further tick reaches the finished countdown.
        m_timer.stop();
        done(RecorderCountdown::kFinished);
        return;
    }
    update();
}

void CDlgCountdown::reject() {
    // Esc and the close button cancel; the recorder stays as it was.
    m_timer.stop();
    // Cancel's return value becomes the dialog result, which Run compares against kFinished.
    done(m_countdown.Cancel());
}

void CDlgCountdown::paintEvent(QPaintEvent* event) {
    CUiDialog::paintEvent(event);
    QPainter painter(this);
    const QRect area = rect();
    // The bottom 40 nominal pixels hold the hint line; the large count is centred in the area
    // above it.
    const int hintHeight = CUiStyle::Scaled(40);
    painter.setPen(CUiStyle::Accent());
    painter.setFont(CUiStyle::Font(72, true));
    painter.drawText(area.adjusted(0, 0, 0, -hintHeight), Qt::AlignCenter,
                     QString::number(m_countdown.Count()));
    painter.setPen(CUiStyle::Text());
    painter.setFont(CUiStyle::Font());
    painter.drawText(QRect(0, area.height() - hintHeight, area.width(), hintHeight),
                     Qt::AlignCenter, QString::fromLatin1(RecorderCountdown::kHint));
}
