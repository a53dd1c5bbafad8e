#pragma once
// A horizontal separator line across the control's width. UI thread only.

#include "ui/kit/UiControl.h"

class CUiControlSeparator : public CUiControl {
    Q_OBJECT
public:
    explicit CUiControlSeparator(QWidget* parent = nullptr, int id = 0);

protected:
    void paintEvent(QPaintEvent* event) override;
};
