/*
 * Shows a fade shape picker: eight tiles in rows of four, each drawing its shape's gain curve for
 * the dialog's side with the shape's name beneath, plus a decimal edit for the length and OK,
 * Cancel and Help buttons. The choice lives in m_shape and m_seconds. Mouse moves update
 * m_hovered, a release over a tile sets m_shape, and a double-click sets it and accepts. The
 * length reaches m_seconds on an edit commit, which also accepts, or on OK when the text differs
 * from what was first shown. done raises m_closing first, so a commit fired while the dialog
 * closes is ignored.
 */
#include "ui/dialogs/DlgFade.h"

#include "model/FadeShape.h"
#include "ui/dialogs/DialogUnits.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// Cross-fade is checked first: crossFade true gives CrossFade whatever fadeOut is, so both curves
// are drawn.
CDlgFade::CDlgFade(int shape, double seconds, bool fadeOut, bool crossFade, QWidget* parent)
    : CUiDialog(parent),
      m_label(new CUiControlLabel(QStringLiteral("Fade/transition length (seconds)"), this)),
      m_edit(new CUiControlEdit(this)), m_ok(new CUiControlButtonText(QStringLiteral("OK"), this)),
      m_cancel(new CUiControlButtonText(QStringLiteral("Cancel"), this)),
      m_help(new CUiControlButtonText(QStringLiteral("Help"), this)), m_shape(shape),
      m_seconds(seconds), m_side(crossFade ? CrossFade : (fadeOut ? FadeOut : FadeIn)) {
    SetCaption(Caption(fadeOut, crossFade));
    resize(DialogUnits::X(298), DialogUnits::Y(212));
    setMouseTracking(true);
    m_edit->SetMode(CUiControlEdit::Mode::Decimal);
    // "%f" gives six decimals, so 2.5 shows as "2.500000".
    m_edit->SetText(QString::asprintf("%f", seconds));
    connect(m_edit, &CUiControlEdit::Committed, this,
            [this](const QString& text, CUiControlEdit*) { OnLengthCommitted(text); });
    // The text is read back after SetText, so the check on OK compares against the edit's own form
    // of it. Only a changed text is parsed, which keeps the passed seconds exact when nothing was
    // typed.
    m_lengthText = m_edit->Text();
    connect(m_ok, &CUiControlButton::Clicked, this, [this] {
        // A length typed without Enter still counts.
        if (m_edit->Text() != m_lengthText)
            m_seconds = ParseLength(m_edit->Text());
        accept();
    });
    connect(m_cancel, &CUiControlButton::Clicked, this, &QDialog::reject);
    connect(m_help, &CUiControlButton::Clicked, this,
            [this] { emit HelpRequested(QString::fromLatin1(kHelpTopic)); });
}

// shape and seconds are in-out: they seed the dialog and are written only on Accepted, so a Cancel
// leaves the caller's values as they were.
bool CDlgFade::Ask(bool fadeOut, bool crossFade, int& shape, double& seconds, QWidget* parent) {
    CDlgFade dialog(shape, seconds, fadeOut, crossFade, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    shape = dialog.Shape();
    seconds = dialog.Seconds();
    return true;
}

QString CDlgFade::Caption(bool fadeOut, bool crossFade) {
    QString caption = fadeOut ? QStringLiteral("Fade Out") : QStringLiteral("Fade In");
    if (crossFade)
        caption += QStringLiteral(" (Cross-fade)");
    return caption;
}

double CDlgFade::ParseLength(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Non-numeric text, infinity and NaN all give 0.0. For example, " 1.5 " gives 1.5 after
    // trimming, and "abc" gives 0.0.
    return ok && std::isfinite(value) ? value : 0.0;
}

void CDlgFade::OnLengthCommitted(const QString& text) {
    // Closing takes the focus from the edit; that commit must not overrule a Cancel.
    if (m_closing)
        return;
    m_seconds = ParseLength(text);
    accept();
}

void CDlgFade::done(int result) {
    // This is set before the base done, so any commit triggered while the dialog hides sees it and
    // returns.
    m_closing = true;
    CUiDialog::done(result);
}

int CDlgFade::TextBandHeight() const {
    // The band is two text lines of 1.2 × 12 pixels at the display scale. At scale 1, int(14.4) is
    // 14, so the band is 28 pixels.
    return 2 * int(1.2 * 12 * CUiStyle::DisplayScale());
}

QRect CDlgFade::TileRect(int index) const {
    using namespace DialogUnits;
    const int w = X(63);
    const int h = Y(44);
    const int gap = X(6);
    // The row of four tiles is centred. For example, index 5 is row 1, column 1, so its left is
    // left + w + gap and its top is Y(7) + h + TextBandHeight(), since each row takes the tile
    // plus its name band.
    const int rowWidth = kTilesPerRow * w + (kTilesPerRow - 1) * gap;
    const int left = (width() - rowWidth) / 2;
    const int row = index / kTilesPerRow;
    const int column = index % kTilesPerRow;
    return QRect(left + column * (w + gap), Y(7) + row * (h + TextBandHeight()), w, h);
}

int CDlgFade::TileAt(const QPoint& point) const {
    for (int i = 0; i < kTileCount; ++i)
        if (TileRect(i).adjusted(0, 0, 0, TextBandHeight()).contains(point))
            return i;
    return -1;
}

void CDlgFade::DrawTile(QPainter& painter, int index) const {
    const QRect tile = TileRect(index);
    int fill = 80, border = 150, borderWidth = 1;
    // Selected wins over hovered: the selected tile keeps its darker, thick-bordered look even
    // under the mouse.
    if (index == m_shape) {
        fill = 40, border = 180, borderWidth = 3;
    } else if (index == m_hovered) {
        fill = 60, border = 160, borderWidth = 2;
    }
    painter.fillRect(tile, CUiStyle::Grey(fill));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::NoPen);
    // The border lies inside the tile, borderWidth pixels wide.
    for (int i = 0; i < borderWidth; ++i) {
        painter.setPen(QPen(CUiStyle::Grey(border), 1));
        // A 1-pixel pen draws a rectangle one pixel wider and taller than given, so the right and
        // bottom edges are pulled in by one more pixel. With width 3, the rectangles are inset 0,
        // 1 and 2.
        painter.drawRect(tile.adjusted(i, i, -i - 1, -i - 1));
    }
    const QRect inner =
        tile.adjusted(borderWidth + 2, borderWidth + 2, -borderWidth - 3, -borderWidth - 3);
    painter.setPen(QPen(CUiStyle::Grey(200), 1, Qt::DotLine));
    painter.drawLine(inner.center().x(), inner.top(), inner.center().x(), inner.bottom());
    painter.drawLine(inner.left(), inner.center().y(), inner.right(), inner.center().y());

    const auto curve = [&](bool fadeOut) {
        QPainterPath path;
        // One point per pixel of inner width, with at least two segments for a tiny tile.
        const int steps = std::max(2, inner.width());
        for (int i = 0; i <= steps; ++i) {
            const double x = double(i) / steps;
            // A fade-out reads the gain mirrored in x, so it falls where the fade-in rises. Gain 0
            // sits on the inner bottom edge and 1 on the top.
            const double gain = FadeGain(index, fadeOut ? 1.0 - x : x);
            const QPointF p(inner.left() + x * inner.width(),
                            inner.bottom() - gain * inner.height());
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.drawPath(path);
    };
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(255, 200, 120), 2));
    // FadeIn draws only the rising curve, FadeOut only the falling one, and CrossFade both.
    if (m_side != FadeOut)
        curve(false);
    if (m_side != FadeIn)
        curve(true);
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setPen(CUiStyle::Text());
    painter.drawText(QRect(tile.left(), tile.bottom() + 1, tile.width(), TextBandHeight()),
                     Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8(FadeShapeName(index)));
}

void CDlgFade::paintEvent(QPaintEvent* event) {
    CUiDialog::paintEvent(event);
    QPainter painter(this);
    painter.setFont(CUiStyle::Font());
    for (int i = 0; i < kTileCount; ++i)
        DrawTile(painter, i);
}

void CDlgFade::resizeEvent(QResizeEvent* event) {
    using namespace DialogUnits;
    const int margin = X(10);
    const QRect last = TileRect(kTileCount - 1);
    // The length row sits Y(8) below the last tile's name band, aligned with the first tile's left
    // edge.
    const int y = last.bottom() + TextBandHeight() + Y(8);
    m_label->setGeometry(TileRect(0).left(), y, X(140), Y(14));
    m_edit->setGeometry(TileRect(0).left() + X(145), y, X(70), Y(14));
    const int bw = X(50);
    const int bh = Y(14);
    const int gap = X(4);
    // Buttons run leftwards from the right margin: Help, then Cancel, then OK, each X(50) wide
    // with X(4) between them.
    const int by = height() - Y(8) - bh;
    m_help->setGeometry(width() - margin - bw, by, bw, bh);
    m_cancel->setGeometry(width() - margin - 2 * bw - gap, by, bw, bh);
    m_ok->setGeometry(width() - margin - 3 * bw - 2 * gap, by, bw, bh);
    CUiDialog::resizeEvent(event);
}

void CDlgFade::SetHovered(int tile) {
    // Repaints only when the hovered tile changes, not on every mouse move.
    if (tile == m_hovered)
        return;
    m_hovered = tile;
    update();
}

void CDlgFade::mouseMoveEvent(QMouseEvent* event) {
    SetHovered(TileAt(event->position().toPoint()));
    CUiDialog::mouseMoveEvent(event);
}

void CDlgFade::mouseReleaseEvent(QMouseEvent* event) {
    const int tile = TileAt(event->position().toPoint());
    // Only a left release over a tile or its name changes the selection; every release still goes
    // on to the base class.
    if (event->button() == Qt::LeftButton && tile >= 0) {
        m_shape = tile;
        update();
    }
    CUiDialog::mouseReleaseEvent(event);
}

void CDlgFade::mouseDoubleClickEvent(QMouseEvent* event) {
    const int tile = TileAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && tile >= 0) {
        m_shape = tile;
        // Closes as OK with the current m_seconds. Length text typed but not yet committed is not
        // read on this path, and the commit raised by closing is ignored through m_closing.
        accept();
        return;
    }
    CUiDialog::mouseDoubleClickEvent(event);
}

void CDlgFade::leaveEvent(QEvent* event) {
    // Clears the highlight when the mouse leaves the dialog.
    SetHovered(-1);
    CUiDialog::leaveEvent(event);
}

CDlgFade::~CDlgFade() {
    // Destroying a visible dialog hides it, which takes the focus from the edit and commits
    // it after this object's members are gone.
    disconnect(m_edit, nullptr, this, nullptr);
}
