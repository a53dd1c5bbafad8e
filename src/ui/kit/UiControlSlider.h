#pragma once
// A horizontal slider drawn by the kit: an integer range and position. Dragging, clicking the
// groove, the wheel and the arrow / Page / Home / End keys move it; every change by the user
// sends Moved(position), and Released(position) when the mouse button is let go. UI thread only.

#include "ui/kit/UiControl.h"

class CUiControlSlider : public CUiControl {
    Q_OBJECT
public:
    explicit CUiControlSlider(QWidget* parent = nullptr, int id = 0);

    /// Sets the range (swapped when given backwards); the position is clamped into it.
    void SetRange(int minimum, int maximum);
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }
    /// Sets the position (clamped) without notifying.
    void SetPos(int position);
    int Pos() const { return m_pos; }
    /// The position a point on the groove stands for.
    int PosFromX(int x) const;
    /// The thumb rectangle.
    QRect ThumbRect() const;

signals:
    void Moved(int position);
    void Released(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void MoveByUser(int position);
    QRect Groove() const;

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    bool m_dragging = false;
};
