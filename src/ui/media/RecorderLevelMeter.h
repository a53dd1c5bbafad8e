#pragma once
// The input level bar of the recorder windows: the device's level 0..1 as a bar that turns
// from green to orange near full scale; a level below 0 (no device) draws an empty, dimmed
// groove. UI thread only.

#include "ui/kit/UiControl.h"

class CRecorderLevelMeter : public CUiControl {
    Q_OBJECT
public:
    explicit CRecorderLevelMeter(QWidget* parent = nullptr);

    void SetLevel(double level);
    double Level() const { return m_level; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_level = -1.0;
};
