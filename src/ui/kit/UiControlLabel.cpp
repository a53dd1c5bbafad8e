/*
 * Paints a static text on the dialog background. The setters only store alignment, wrap, colour or
 * font and repaint; paintEvent joins them into one set of flags used both to record and to draw
 * the text.
 */
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiDrawnText.h"

#include "ui/kit/UiStyle.h"

#include <QPainter>

CUiControlLabel::CUiControlLabel(QWidget* parent, int id) : CUiControl(parent, id) {
    setMouseTracking(false);
}

CUiControlLabel::CUiControlLabel(const QString& text, QWidget* parent, int id)
    : CUiControlLabel(parent, id) {
    m_text = text;
}

void CUiControlLabel::SetText(const QString& text) {
    // An equal text returns without a repaint.
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void CUiControlLabel::SetAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void CUiControlLabel::SetWordWrap(bool wrap) {
    m_wrap = wrap;
    update();
}

void CUiControlLabel::SetColor(const QColor& color) {
    m_color = color;
    update();
}

void CUiControlLabel::SetTitle(bool title) {
    setFont(title ? CUiStyle::TitleFont() : CUiStyle::Font());
    update();
}

void CUiControlLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::DialogBackground());
    painter.setFont(font());
    // An invalid colour, the default, means grey 210; a disabled label uses the dimmed colour
    // instead of any colour.
    QColor color = m_color.isValid() ? m_color : CUiStyle::Grey(210);
    if (!isEnabled())
        color = CUiStyle::DimmedText();
    painter.setPen(color);
    int flags = int(m_alignment);
    // Word wrap is added to the alignment flags, so the recorded and the drawn text use the same
    // flags.
    if (m_wrap)
        flags |= Qt::TextWordWrap;
    UiDrawnTexts::Begin(this);
    UiDrawnTexts::Record(this, rect(), m_text, font(), flags);
    painter.drawText(rect(), flags, m_text);
}
