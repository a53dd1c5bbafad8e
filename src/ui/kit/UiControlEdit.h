#pragma once
// A single-line edit drawn by the kit with a blinking caret, in one of three modes: any text,
// integer (digits only) or decimal (digits and one "."). The first key typed after focusing
// replaces the whole text; Escape restores the text last set; Enter or losing the focus
// commits: Committed(text, this) is sent, then the edit keeps the text (numeric modes
// normalised) unless the receiver set a new one. UI thread only.

#include "ui/kit/UiControl.h"

#include <QBasicTimer>

class CUiControlEdit : public CUiControl {
    Q_OBJECT
public:
    enum class Mode { Text = 0, Integer = 1, Decimal = 2 };

    explicit CUiControlEdit(QWidget* parent = nullptr, int id = 0);

    void SetMode(Mode mode) { m_mode = mode; }
    Mode GetMode() const { return m_mode; }

    /// Sets the text, moves the caret to the start and remembers the text for Escape.
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }
    /// The space left and right of the text inside the field, pixels.
    static int TextPadding();
    int Caret() const { return m_caret; }
    /// Text alignment inside the box (left by default).
    void SetAlignment(Qt::Alignment alignment);

    /// Sends Committed with the current text, then stores it (normalised in numeric modes).
    void Commit();
    /// Restores the text the edit had when it was last set (caret at the start).
    void Revert();

    /// The normal form of a numeric text: leading zeros and a trailing "." or fraction zeros
    /// dropped; an empty number becomes "0". Text mode returns the text unchanged.
    static QString Normalised(const QString& text, Mode mode);
    /// True when a character may be typed in a mode.
    static bool Accepts(QChar c, Mode mode);

signals:
    void Committed(const QString& text, CUiControlEdit* edit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void Type(const QString& chars);
    void MoveCaret(int position);
    int CaretFromX(int x) const;
    QRect TextRect() const;

    Mode m_mode = Mode::Text;
    QString m_text;
    QString m_saved;
    int m_caret = 0;
    bool m_replaceOnType = false;
    bool m_caretVisible = false;
    bool m_setDuringCommit = false;
    bool m_committing = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QBasicTimer m_blink;
};
