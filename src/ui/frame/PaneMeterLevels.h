#pragma once
// The CPU and level meter under the track headers: "CPU n% " with the mixer load, a load bar,
// and the left and right output peak levels as horizontal orange bars. UI thread only.

#include "ui/frame/AppPane.h"

class CPaneMeterLevels : public CAppPane {
    Q_OBJECT
public:
    static constexpr int kId = 20010;

    explicit CPaneMeterLevels(CVarnuView* view);

    /// Load and levels (0..1), all 0 when not playing.
    void SetValues(double load, double left, double right);
    double Load() const { return m_load; }
    /// "CPU %d%% " of the load.
    QString CpuText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_load = 0.0;
    double m_left = 0.0;
    double m_right = 0.0;
};

/// Draws a horizontal or vertical meter bar: grey 45 background, orange value, rounded ends.
void DrawMeterBar(QPainter& painter, const QRect& rect, double value, bool vertical);
