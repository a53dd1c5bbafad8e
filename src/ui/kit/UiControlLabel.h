#pragma once
// A static text: single line or word-wrapped, normal or title font, grey or a chosen colour;
// drawn dimmed when disabled. UI thread only.

#include "ui/kit/UiControl.h"

class CUiControlLabel : public CUiControl {
    Q_OBJECT
public:
    explicit CUiControlLabel(QWidget* parent = nullptr, int id = 0);
    CUiControlLabel(const QString& text, QWidget* parent, int id = 0);

    void SetText(const QString& text);
    const QString& Text() const { return m_text; }
    void SetAlignment(Qt::Alignment alignment);
    void SetWordWrap(bool wrap);
    /// Text colour (an invalid colour restores the default grey).
    void SetColor(const QColor& color);
    /// Uses the title font (1.4 F) instead of the normal one.
    void SetTitle(bool title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_wrap = false;
    QColor m_color;
};
