#pragma once
// The colour dialog: 63 swatches in 7 rows of 9 above a separator line. Pressing the left
// button on a swatch returns its colour and closes the dialog as OK; "Cancel" closes without a
// colour. The swatch under the mouse is outlined in white. UI thread only.

#include "model/RgbColor.h"
#include "ui/kit/UiDialog.h"

class CUiControlButtonText;
class CUiControlSeparator;

class CDlgPalette : public CUiDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 7;
    static constexpr int kColumns = 9;
    static constexpr int kSeparatorId = 1224;
    static constexpr double kHueStep = 0.12857142;

    explicit CDlgPalette(QWidget* parent = nullptr);

    /// The colour of the swatch in row 0..6 and column 0..8: HSL(row x 0.12857142, S, L) with
    /// S = 1.0, 0.7, 0.4 by column / 3 and L = 0.7, 0.5, 0.3 by column mod 3.
    static CRgbColor SwatchColour(int row, int column);
    /// The swatch's rectangle in client coordinates.
    QRect SwatchRect(int row, int column) const;
    /// The swatch at a point as row * 9 + column, -1 when none.
    int SwatchAt(const QPoint& point) const;

    /// The chosen colour (valid after the dialog closed with OK).
    const CRgbColor& Colour() const { return m_colour; }
    /// The highlighted swatch (row * 9 + column), -1 for none.
    int Hovered() const { return m_hovered; }
    CUiControlButtonText* CancelButton() const { return m_cancel; }

    /// Runs the dialog modally; true with `colour` set when a swatch was chosen.
    static bool Ask(CRgbColor& colour, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHovered(int swatch);

    CUiControlSeparator* m_separator;
    CUiControlButtonText* m_cancel;
    CRgbColor m_colour;
    int m_hovered = -1;
};
