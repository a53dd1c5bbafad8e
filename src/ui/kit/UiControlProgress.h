#pragma once
// A progress bar showing a fraction 0..1 as an orange bar on a dark groove. UI thread only.

#include "ui/kit/UiControl.h"

class CUiControlProgress : public CUiControl {
    Q_OBJECT
public:
    explicit CUiControlProgress(QWidget* parent = nullptr, int id = 0);

    /// Sets the position as a fraction (clamped to 0..1; NaN counts as 0).
    void SetPosition(double fraction);
    double Position() const { return m_position; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_position = 0.0;
};
