/*
 * Implements a fixed-format "HH:MM:SS" editor that never inserts or deletes characters. A typed
 * digit replaces the digit at the caret only if hours, minutes and seconds all stay in range. The
 * caret takes positions 0..8, skips the colons, and blinks on a QBasicTimer while focused. m_saved
 * holds the last set or committed text: Escape restores it, and Enter or losing focus (except to a
 * popup) calls Commit, which updates m_saved and emits Committed.
 */
#include "ui/kit/UiControlTime.h"
#include "ui/kit/UiDrawnText.h"

#include "ui/kit/UiStyle.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kBlinkMs = 530;
constexpr int kEnd = 8; // caret after the last digit of "HH:MM:SS"

// The digits sit at 0, 1, 3, 4, 6 and 7. Positions where position % 3 is 2 are the colons, and 8
// lies past the last digit.
bool IsDigitPosition(int position) {
    return position >= 0 && position < kEnd && position % 3 != 2;
}

QString Format(int hours, int minutes, int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QChar(u'0'))
        .arg(minutes, 2, 10, QChar(u'0'))
        .arg(seconds, 2, 10, QChar(u'0'));
}

// Only upper bounds are checked, since each field is two digit characters. Typing 3 over the first
// digit of "19:00:00" gives 39 and is refused.
bool IsValid(const QString& text) {
    return text.mid(0, 2).toInt() <= 23 && text.mid(3, 2).toInt() <= 59 &&
           text.mid(6, 2).toInt() <= 59;
}
} // namespace

CUiControlTime::CUiControlTime(QWidget* parent, int id) : CUiControl(parent, id) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
}

void CUiControlTime::SetTime(int hours, int minutes, int seconds) {
    // Each field is clamped on its own, so SetTime(25, 70, 5) shows 23:59:05.
    m_text =
        Format(std::clamp(hours, 0, 23), std::clamp(minutes, 0, 59), std::clamp(seconds, 0, 59));
    m_saved = m_text;
    m_caret = 0;
    update();
}

void CUiControlTime::SetSeconds(int totalSeconds) {
    // 86399 is 23:59:59. For example, 3725 splits into 1 hour, 2 minutes and 5 seconds.
    const int t = std::clamp(totalSeconds, 0, 86399);
    SetTime(t / 3600, t / 60 % 60, t % 60);
}

int CUiControlTime::Hours() const {
    return m_text.mid(0, 2).toInt();
}
int CUiControlTime::Minutes() const {
    return m_text.mid(3, 2).toInt();
}
int CUiControlTime::Seconds() const {
    return m_text.mid(6, 2).toInt();
}

void CUiControlTime::Commit() {
    // The flag stops a nested Commit, for example one reached through a focus loss caused by a
    // slot connected to Committed, from emitting a second time.
    if (m_committing)
        return;
    m_committing = true;
    // The committed text is copied before emitting, so the signal carries that value even if a
    // receiver changes the control.
    const QString committed = m_text;
    m_saved = m_text;
    emit Committed(committed, this);
    m_committing = false;
}

void CUiControlTime::Revert() {
    m_text = m_saved;
    update();
}

void CUiControlTime::MoveCaret(int position) {
    // Moving the caret shows it at once and restarts the blink interval, so the caret stays
    // visible while the user keeps typing or moving.
    m_caret = std::clamp(position, 0, kEnd);
    m_caretVisible = true;
    if (hasFocus())
        m_blink.start(kBlinkMs, this);
    update();
}

void CUiControlTime::TypeDigit(QChar digit) {
    if (!IsDigitPosition(m_caret))
        return;
    QString text = m_text;
    // The digit is tried on a copy and kept only if the whole time stays valid. The caret then
    // moves on and hops over a colon, e.g. from 1 to 3.
    text[m_caret] = digit;
    if (!IsValid(text))
        return;
    m_text = text;
    int next = m_caret + 1;
    if (next < kEnd && !IsDigitPosition(next))
        ++next;
    MoveCaret(next);
}

void CUiControlTime::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left: {
        // Left hops back over a colon, e.g. from 3 to 1. From 0 the target is -1, which MoveCaret
        // clamps back to 0.
        int previous = m_caret - 1;
        if (previous >= 0 && !IsDigitPosition(previous))
            --previous;
        MoveCaret(previous);
        return;
    }
    case Qt::Key_Right: {
        // Right from 7 reaches 8, the end position; from 8 the target 9 clamps back to 8.
        int next = m_caret + 1;
        if (next < kEnd && !IsDigitPosition(next))
            ++next;
        MoveCaret(next);
        return;
    }
    case Qt::Key_Home:
        MoveCaret(0);
        return;
    case Qt::Key_End:
        MoveCaret(kEnd);
        return;
    case Qt::Key_Escape:
        // With nothing to restore, Escape belongs to the dialog (which closes).
        if (m_text == m_saved) {
            event->ignore();
            return;
        }
        Revert();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Commit();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        CUiControl::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Only a single character 0..9 without Control or Alt counts as typing, so shortcuts such as
    // Ctrl+1 type nothing.
    const QString text = event->text();
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9' &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        TypeDigit(text[0]);
    // Every other key is refused.
}

QRect CUiControlTime::TextRect() const {
    const int pad = std::max(2, CUiStyle::Scaled(5));
    return rect().adjusted(pad, 0, -pad, 0);
}

void CUiControlTime::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CUiControl::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QFontMetrics metrics(font());
    const QRect box = TextRect();
    // The text is centred in the padded box by the same formula paintEvent uses, so click
    // positions line up with the drawn characters.
    const int left = box.left() + (box.width() - metrics.horizontalAdvance(m_text)) / 2;
    const int x = int(event->position().x());
    int best = 0;
    // The candidates are the six digit positions and the end position 8. The one whose left edge
    // is nearest the click wins, and ties stay with the earlier position.
    for (int i = 0; i <= kEnd; ++i) {
        if (i < kEnd && !IsDigitPosition(i))
            continue;
        if (std::abs(left + metrics.horizontalAdvance(m_text.left(i)) - x) <
            std::abs(left + metrics.horizontalAdvance(m_text.left(best)) - x))
            best = i;
    }
    MoveCaret(best);
}

void CUiControlTime::focusInEvent(QFocusEvent* event) {
    m_caretVisible = true;
    m_blink.start(kBlinkMs, this);
    update();
    CUiControl::focusInEvent(event);
}

void CUiControlTime::focusOutEvent(QFocusEvent* event) {
    m_blink.stop();
    m_caretVisible = false;
    update();
    CUiControl::focusOutEvent(event);
    // Focus moving to a popup does not commit, so it is not taken as the end of the edit.
    if (event->reason() != Qt::PopupFocusReason)
        Commit();
}

void CUiControlTime::timerEvent(QTimerEvent* event) {
    // Each blink tick toggles the caret; other timers go to the base class.
    if (event->timerId() == m_blink.timerId()) {
        m_caretVisible = !m_caretVisible;
        update();
        return;
    }
    CUiControl::timerEvent(event);
}

void CUiControlTime::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CUiStyle::DrawField(painter, rect(), isEnabled() && (hasFocus() || IsHover()));

    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QRect box = TextRect();
    const int left = box.left() + (box.width() - metrics.horizontalAdvance(m_text)) / 2;
    const int top = (height() - metrics.height()) / 2;
    // At position 8 there is no digit, so nothing is underlined.
    if (hasFocus() && IsDigitPosition(m_caret)) {
        // The digit that the next key overwrites is underlined.
        const int x0 = left + metrics.horizontalAdvance(m_text.left(m_caret));
        const int x1 = left + metrics.horizontalAdvance(m_text.left(m_caret + 1));
        painter.fillRect(QRect(x0, top + metrics.height() - 1, x1 - x0, 2), CUiStyle::Accent());
    }
    painter.setPen(isEnabled() ? CUiStyle::Text() : CUiStyle::DimmedText());
    painter.drawText(left, top + metrics.ascent(), m_text);
    UiDrawnTexts::Begin(this);
    UiDrawnTexts::Record(this, box, m_text, font(), Qt::AlignCenter);
    if (hasFocus() && m_caretVisible) {
        const int x = left + metrics.horizontalAdvance(m_text.left(m_caret));
        painter.fillRect(QRect(x, top, std::max(1, CUiStyle::Scaled(1)), metrics.height()),
                         CUiStyle::Grey(240));
    }
}
