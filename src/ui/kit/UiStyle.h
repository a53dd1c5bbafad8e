#pragma once
// The kit's look: the display scale, the dark palette and the fonts every control and pane
// shares. The display scale is set once at start-up; all functions are for the UI thread.

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;

class CUiStyle {
public:
    /// Base font size F in points before scaling; titles use 1.4 F, message headlines 2 F and
    /// message texts F + 2.
    static constexpr double kBaseFontSize = 12.0;

    /// Horizontal logical pixels per inch of the screen divided by 96 (1.0 until set).
    static double DisplayScale();
    /// Start-up step: stores the display scale (values <= 0 are ignored).
    static void SetDisplayScale(double scale);
    /// Reads the scale from the primary screen's logical DPI and stores it.
    static void InitDisplayScale();
    /// int(nominal x DisplayScale()): every fixed pixel size goes through this.
    static int Scaled(double nominal);

    /// The accent colour, orange RGB 255,150,0.
    static QColor Accent();
    /// A grey level 0..255.
    static QColor Grey(int level);
    /// Dialog and window background.
    static QColor DialogBackground();
    /// Background of the inside of edits, lists and drop-down lists.
    static QColor FieldBackground();
    /// Normal text; dimmed (disabled) text.
    static QColor Text();
    static QColor DimmedText();

    /// Fills a rectangle with the panes' background (a soft vertical gradient).
    static void FillPaneBackground(QPainter& painter, const QRect& rect);
    /// Fills a button-like face for the given state.
    static void FillButtonFace(QPainter& painter, const QRect& rect, bool hover, bool pressed,
                               bool checked, bool enabled);

    /// Font of the given nominal point size scaled by the display scale.
    static QFont Font(double size = kBaseFontSize, bool bold = false);
    static QFont TitleFont();           // 1.4 F
    static QFont MessageHeadlineFont(); // 2 F, bold
    static QFont MessageTextFont();     // F + 2
    /// The box of an edit field filling `area`: dialog background, rounded field with a grey
    /// border, or an accent border when `hot` (focused or hovered).
    static void DrawField(QPainter& painter, const QRect& area, bool hot);
};
