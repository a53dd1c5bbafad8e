#pragma once
// The level and spectrum meter under the properties column: two vertical level bars and 24
// spectrum bands. UI thread only.

#include "ui/frame/AppPane.h"

#include <array>

class CPaneMeterSound : public CAppPane {
    Q_OBJECT
public:
    static constexpr int kId = 20009;
    static constexpr int kBands = 24;

    explicit CPaneMeterSound(CVarnuView* view);

    /// Levels and band values (0..1), all 0 when not playing.
    void SetValues(double left, double right, const std::array<double, kBands>& bands);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_left = 0.0;
    double m_right = 0.0;
    std::array<double, kBands> m_bands{};
};
