/*
 * Paints the centred time display. CurrentText feeds StatusTimeText from the view state, the
 * document's session length and the play position set by the view. paintEvent draws the main part
 * in a large font and the tail in a smaller font on one shared base line.
 */
#include "ui/frame/PaneStatus.h"

#include "model/VarnuDoc.h"
#include "ui/frame/ViewState.h"
#include "ui/kit/UiStyle.h"

#include <QFontMetrics>
#include <QPainter>

CPaneStatus::CPaneStatus(CVarnuView* view) : CAppPane(view, 0) {
    // Mouse events pass through this pane to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

StatusTime CPaneStatus::CurrentText() const {
    // Without a state or a document, it asks for the not-playing, no-hover text (hover -1).
    if (!m_state || !m_doc)
        return StatusTimeText(false, 0.0, -1.0, 0.0, 0.0, 0);
    return StatusTimeText(m_state->isPlaying, m_playSeconds, m_state->hoverPosition,
                          m_state->visibleStart, m_state->visibleEnd, m_doc->m_sessionSeconds);
}

void CPaneStatus::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const StatusTime time = CurrentText();
    const bool playing = m_state && m_state->isPlaying;
    // Bright orange while playing, a duller orange otherwise.
    painter.setPen(playing ? QColor(255, 150, 0) : QColor(213, 142, 41));

    const QFont big = CUiStyle::Font(CUiStyle::kBaseFontSize * 2.0, true);
    const QFont small = CUiStyle::Font(CUiStyle::kBaseFontSize * 1.2, true);
    const QFontMetrics bigMetrics(big);
    const QFontMetrics smallMetrics(small);
    const QString main = QString::fromStdString(time.main);
    const QString tail = QString::fromStdString(time.small);
    const int mainWidth = bigMetrics.horizontalAdvance(main);
    const int total = mainWidth + smallMetrics.horizontalAdvance(tail);
    // Both parts together are centred horizontally.
    const int x = (width() - total) / 2;
    // Centres the big font's ascent-to-descent box vertically. For example, height 40, ascent 20
    // and descent 5 give a base line at 27.
    const int baseLine = (height() + bigMetrics.ascent() - bigMetrics.descent()) / 2;
    painter.setFont(big);
    painter.drawText(x, baseLine, main);
    painter.setFont(small);
    // The tail starts where the main text ends, on the same base line.
    painter.drawText(x + mainWidth, baseLine, tail);
}
