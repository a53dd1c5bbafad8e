#pragma once
// The graph pane's scaling slider: a vertical kit-style slider over 0..100 with position 0 at
// the top, so the thumb stands level with the graph's largest value (target 1 - p / 100).
// Dragging, clicking the groove and the arrow keys move it; each change by the user sends
// Moved(position), and Released() when a drag or a key step ends. UI thread only.

#include "ui/kit/UiControl.h"

#include <QColor>

class CGraphScaleSlider : public CUiControl {
    Q_OBJECT
public:
    static constexpr int kMaximum = 100;

    explicit CGraphScaleSlider(QWidget* parent = nullptr, int id = 0);

    /// Sets the position (clamped to 0..100) without notifying.
    void SetPos(int position);
    int Pos() const { return m_pos; }
    /// The position a y inside the slider stands for (top 0, bottom 100).
    int PosFromY(int y) const;
    QRect ThumbRect() const;
    /// The colour behind the groove (the graph area's, set by the pane).
    void SetBackground(const QColor& colour) { m_background = colour; }

signals:
    void Moved(int position);
    void Released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MoveByUser(int position);

    QColor m_background;
    int m_pos = 0;
    bool m_dragging = false;
};
