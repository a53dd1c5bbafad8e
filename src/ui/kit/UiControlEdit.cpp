/*
 * Implements a single-line edit drawn by the kit. Keyboard and input-method text pass through
 * Type, which filters characters by mode; caret moves go through MoveCaret, which also restarts
 * the blink timer. m_saved holds the text last given to SetText, for Escape. m_replaceOnType is
 * set on focus-in and makes the next accepted character replace the whole text. Commit, run on
 * Enter or focus loss, emits Committed and then re-stores the normalised text, unless the receiver
 * called SetText meanwhile; m_committing and m_setDuringCommit detect that case.
 */
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiDrawnText.h"

#include "ui/kit/UiStyle.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
// Blink interval in milliseconds: the caret's visibility flips on each timer tick.
constexpr int kBlinkMs = 530;
}

CUiControlEdit::CUiControlEdit(QWidget* parent, int id) : CUiControl(parent, id) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    // This attribute lets input-method commits reach inputMethodEvent.
    setAttribute(Qt::WA_InputMethodEnabled);
}

void CUiControlEdit::SetText(const QString& text) {
    m_text = text;
    m_saved = text;
    m_caret = 0;
    // Records that a Committed receiver supplied its own text, so Commit keeps that text instead
    // of re-storing the committed one.
    if (m_committing)
        m_setDuringCommit = true;
    update();
}

void CUiControlEdit::SetAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

bool CUiControlEdit::Accepts(QChar c, Mode mode) {
    switch (mode) {
    case Mode::Integer:
        return c >= u'0' && c <= u'9';
    case Mode::Decimal:
        return (c >= u'0' && c <= u'9') || c == u'.';
    case Mode::Text:
    default:
        // Text mode accepts any printable character and refuses control characters.
        return c.isPrint();
    }
}

QString CUiControlEdit::Normalised(const QString& text, Mode mode) {
    if (mode == Mode::Text)
        return text;
    QString whole = text;
    QString fraction;
    if (mode == Mode::Decimal) {
        // Only the first point splits the text. For example, "0012.500" gives the whole part
        // "0012" and the fraction "500", which trims to "5".
        const int point = text.indexOf(u'.');
        if (point >= 0) {
            whole = text.left(point);
            fraction = text.mid(point + 1);
        }
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
    }
    int first = 0;
    // Leading zeros go but one digit always stays: "0012" becomes "12" and "000" becomes "0". So
    // "0012.500" gives "12.5", and "." alone gives "0".
    while (first < whole.size() - 1 && whole[first] == u'0')
        ++first;
    whole = whole.mid(first);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return fraction.isEmpty() ? whole : whole + u'.' + fraction;
}

void CUiControlEdit::Commit() {
    // The receiver may set a corrected text while handling the commit; that text wins over
    // the edit's own re-store. A commit that closes the dialog moves the focus away, which
    // must not commit a second time.
    if (m_committing)
        return;
    // The text is copied before the signal because the receiver may replace m_text.
    const QString committed = m_text;
    m_committing = true;
    m_setDuringCommit = false;
    emit Committed(committed, this);
    m_committing = false;
    // The normalised text is stored through SetText, which also updates m_saved and moves the
    // caret to the start.
    if (!m_setDuringCommit)
        SetText(Normalised(committed, m_mode));
    m_replaceOnType = false;
}

void CUiControlEdit::Revert() {
    m_text = m_saved;
    m_caret = 0;
    update();
}

void CUiControlEdit::MoveCaret(int position) {
    // Clamping makes Left at position 0 and Right at the end do nothing. Restarting the timer
    // keeps the caret solid while the user types or moves it.
    m_caret = std::clamp(position, 0, int(m_text.size()));
    m_caretVisible = true;
    if (hasFocus())
        m_blink.start(kBlinkMs, this);
    update();
}

void CUiControlEdit::Type(const QString& chars) {
    for (const QChar c : chars) {
        if (!Accepts(c, m_mode))
            continue; // refused characters are ignored and do not end the replace state
        // In the replace state the first accepted character starts a fresh text at position 0. For
        // example, focusing "123" and typing "4" leaves "4".
        QString text = m_replaceOnType ? QString() : m_text;
        int caret = m_replaceOnType ? 0 : m_caret;
        // A second point in decimal mode is dropped. The check looks at the text about to be
        // edited, so the first point typed in the replace state is accepted.
        if (m_mode == Mode::Decimal && c == u'.' && text.contains(u'.'))
            continue;
        text.insert(caret, c);
        m_text = text;
        m_replaceOnType = false;
        MoveCaret(caret + 1);
    }
}

void CUiControlEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Backspace:
        m_replaceOnType = false;
        if (m_caret > 0) {
            m_text.remove(m_caret - 1, 1);
            MoveCaret(m_caret - 1);
        }
        return;
    case Qt::Key_Delete:
        m_replaceOnType = false;
        if (m_caret < m_text.size()) {
            m_text.remove(m_caret, 1);
            MoveCaret(m_caret);
        }
        return;
    case Qt::Key_Home:
        m_replaceOnType = false;
        MoveCaret(0);
        return;
    case Qt::Key_End:
        m_replaceOnType = false;
        MoveCaret(int(m_text.size()));
        return;
    case Qt::Key_Left:
        m_replaceOnType = false;
        MoveCaret(m_caret - 1);
        return;
    case Qt::Key_Right:
        m_replaceOnType = false;
        MoveCaret(m_caret + 1);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and Down are consumed here and not passed to the base class.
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
    default:
        break;
    }
    // Key combinations with Control, Alt or Meta go to the base class instead of being typed.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        CUiControl::keyPressEvent(event);
        return;
    }
    // Keys that produce no text, such as function keys, go to the base class.
    if (!event->text().isEmpty())
        Type(event->text());
    else
        CUiControl::keyPressEvent(event);
}

void CUiControlEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty())
        Type(event->commitString());
    // Pre-edit text is not shown; only the commit string is inserted.
    event->accept();
}

int CUiControlEdit::TextPadding() {
    return std::max(2, CUiStyle::Scaled(5));
}

QRect CUiControlEdit::TextRect() const {
    const int pad = TextPadding();
    return rect().adjusted(pad, 0, -pad, 0);
}

int CUiControlEdit::CaretFromX(int x) const {
    const QFontMetrics metrics(font());
    const QRect box = TextRect();
    const int textWidth = metrics.horizontalAdvance(m_text);
    // This alignment offset repeats the one in paintEvent; changing one without the other makes
    // clicks place the caret away from where it is drawn.
    int left = box.left();
    if (m_alignment & Qt::AlignHCenter)
        left += (box.width() - textWidth) / 2;
    else if (m_alignment & Qt::AlignRight)
        left += box.width() - textWidth;
    for (int i = 0; i < m_text.size(); ++i) {
        const int before = metrics.horizontalAdvance(m_text.left(i));
        const int after = metrics.horizontalAdvance(m_text.left(i + 1));
        // The caret goes before the first character whose midpoint lies right of x. For example,
        // with 8-pixel characters starting at 10, x=13 gives 0 and x=15 gives 1.
        if (x < left + (before + after) / 2)
            return i;
    }
    return int(m_text.size());
}

void CUiControlEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CUiControl::mousePressEvent(event);
        return;
    }
    const bool focused = hasFocus();
    setFocus(Qt::MouseFocusReason);
    // Clicking into an edit that already has the focus places the caret; the first click only
    // focuses it, so the next key replaces the text.
    if (focused) {
        m_replaceOnType = false;
        MoveCaret(CaretFromX(int(event->position().x())));
    }
}

void CUiControlEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click acts as a press, so it places the caret when the edit is already focused.
    mousePressEvent(event);
}

void CUiControlEdit::focusInEvent(QFocusEvent* event) {
    // Each focus gain arms the replace state, so the first key typed replaces the whole text.
    m_replaceOnType = true;
    m_caretVisible = true;
    m_blink.start(kBlinkMs, this);
    update();
    CUiControl::focusInEvent(event);
}

void CUiControlEdit::focusOutEvent(QFocusEvent* event) {
    m_blink.stop();
    m_caretVisible = false;
    update();
    // The base class handles the focus loss first. Any loss except to a popup then commits;
    // Commit's re-entry check stops a commit that closes the dialog from committing again.
    CUiControl::focusOutEvent(event);
    // A popup (a menu opened over the edit) takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason)
        Commit();
}

void CUiControlEdit::timerEvent(QTimerEvent* event) {
    // Only ticks of the blink timer are handled here; other timers go to the base class.
    if (event->timerId() == m_blink.timerId()) {
        m_caretVisible = !m_caretVisible;
        update();
        return;
    }
    CUiControl::timerEvent(event);
}

void CUiControlEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CUiStyle::DrawField(painter, rect(), isEnabled() && (hasFocus() || IsHover()));

    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QRect box = TextRect();
    const int textWidth = metrics.horizontalAdvance(m_text);
    int left = box.left();
    if (m_alignment & Qt::AlignHCenter)
        left += (box.width() - textWidth) / 2;
    else if (m_alignment & Qt::AlignRight)
        left += box.width() - textWidth;
    // Keep the caret inside the box for texts wider than the edit.
    const int caretX = metrics.horizontalAdvance(m_text.left(m_caret));
    // When the caret would pass the right edge, the text slides left so the caret sits at the
    // edge. For example, box right 100, left 5 and caret advance 120 give left = -20.
    if (left + caretX > box.right())
        left = box.right() - caretX;
    painter.setClipRect(box);
    // The replace state is shown as a selection behind the text, only while the edit has focus.
    if (hasFocus() && m_replaceOnType && !m_text.isEmpty()) {
        // The whole text is about to be replaced: show it selected.
        painter.fillRect(
            QRect(left, (height() - metrics.height()) / 2, textWidth, metrics.height()),
            CUiStyle::Accent().darker(200));
    }
    painter.setPen(isEnabled() ? CUiStyle::Text() : CUiStyle::DimmedText());
    // The baseline centres the font's line height vertically.
    const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(left, baseline, m_text);
    UiDrawnTexts::Begin(this);
    // The recorded box and alignment are the unslid ones, not the position used for drawing.
    UiDrawnTexts::Record(this, box, m_text, font(), int(m_alignment));
    if (hasFocus() && m_caretVisible) {
        const int x = left + caretX;
        // The caret width is a scaled 1 pixel, never less than 1.
        painter.fillRect(QRect(x, (height() - metrics.height()) / 2,
                               std::max(1, CUiStyle::Scaled(1)), metrics.height()),
                         CUiStyle::Grey(240));
    }
}
