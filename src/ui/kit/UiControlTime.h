#pragma once
// A time edit showing hours, minutes and seconds as "HH:MM:SS". A typed digit overwrites the
// digit at the caret and is refused when the time would be invalid (hours above 23, minutes or
// seconds above 59); Left / Right move over the digits, Home / End to the ends, Escape restores,
// Enter or losing the focus sends Committed(text, this). UI thread only.

#include "ui/kit/UiControl.h"

#include <QBasicTimer>

class CUiControlTime : public CUiControl {
    Q_OBJECT
public:
    explicit CUiControlTime(QWidget* parent = nullptr, int id = 0);

    /// Sets the time (clamped to 00:00:00 .. 23:59:59), caret at the start, remembered for
    /// Escape.
    void SetTime(int hours, int minutes, int seconds);
    /// Sets a whole number of seconds (clamped to 0 .. 86399).
    void SetSeconds(int totalSeconds);
    int Hours() const;
    int Minutes() const;
    int Seconds() const;
    int TotalSeconds() const { return Hours() * 3600 + Minutes() * 60 + Seconds(); }
    const QString& Text() const { return m_text; }
    /// Caret position 0..8 in the text (8 = after the last digit).
    int Caret() const { return m_caret; }

    void Commit();
    void Revert();

signals:
    void Committed(const QString& text, CUiControlTime* edit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void TypeDigit(QChar digit);
    void MoveCaret(int position);
    QRect TextRect() const;

    QString m_text = QStringLiteral("00:00:00");
    QString m_saved = QStringLiteral("00:00:00");
    int m_caret = 0;
    bool m_caretVisible = false;
    bool m_committing = false;
    QBasicTimer m_blink;
};
