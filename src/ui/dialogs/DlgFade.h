#pragma once
// The fade dialog: eight tiles, one per fade shape, with the shape's curve (fade in, fade out or
// both for a cross-fade) and its name, and a decimal edit for the length in seconds. Releasing
// the mouse over a tile selects its shape, double-clicking a tile selects it and closes as OK;
// committing the length edit closes as OK. No limit is applied to the length. UI thread only.

#include "ui/kit/UiDialog.h"

class CUiControlButtonText;
class CUiControlEdit;
class CUiControlLabel;

class CDlgFade : public CUiDialog {
    Q_OBJECT
public:
    enum Side { FadeIn = 0, FadeOut = 1, CrossFade = 2 };
    static constexpr int kTileCount = 8;
    static constexpr int kTilesPerRow = 4;
    static constexpr char kHelpTopic[] = "SegmentAutoFade";

    /// `fadeOut` chooses the caption and curve; `crossFade` adds " (Cross-fade)" and draws both
    /// curves.
    CDlgFade(int shape, double seconds, bool fadeOut, bool crossFade, QWidget* parent = nullptr);
    ~CDlgFade() override;

    /// "Fade In" or "Fade Out", plus " (Cross-fade)".
    static QString Caption(bool fadeOut, bool crossFade);
    /// The length a committed text stands for: the decimal number, 0 for text that is not one.
    static double ParseLength(const QString& text);

    int Shape() const { return m_shape; }
    double Seconds() const { return m_seconds; }
    Side GetSide() const { return m_side; }
    int Hovered() const { return m_hovered; }
    /// The rectangle of tile 0..7 (the name band below it not included).
    QRect TileRect(int index) const;
    /// The tile (with its name band) at a point, -1 when none.
    int TileAt(const QPoint& point) const;
    CUiControlEdit* LengthEdit() const { return m_edit; }
    CUiControlButtonText* OkButton() const { return m_ok; }
    CUiControlButtonText* CancelButton() const { return m_cancel; }
    CUiControlButtonText* HelpButton() const { return m_help; }

    /// Runs the dialog; true with `shape` and `seconds` replaced when it closed with OK.
    static bool Ask(bool fadeOut, bool crossFade, int& shape, double& seconds,
                    QWidget* parent = nullptr);

    void done(int result) override;

signals:
    void HelpRequested(const QString& topic);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int TextBandHeight() const;
    void SetHovered(int tile);
    void DrawTile(QPainter& painter, int index) const;
    void OnLengthCommitted(const QString& text);

    CUiControlLabel* m_label;
    CUiControlEdit* m_edit;
    CUiControlButtonText* m_ok;
    CUiControlButtonText* m_cancel;
    CUiControlButtonText* m_help;
    int m_shape;
    double m_seconds;
    Side m_side;
    QString m_lengthText;
    int m_hovered = -1;
    bool m_closing = false;
};
