#pragma once
// The strip at the bottom of the main window: transport, marker and zoom buttons, the time
// display and the two meters. Buttons send their view commands; the view hands over the
// properties column width before every layout and the meter values at every refresh.
// UI thread only.

#include "ui/frame/AppPane.h"

#include <array>

class CPaneMeterLevels;
class CPaneMeterSound;
class CPaneStatus;
class CUiControlButtonIcon;

class CPaneControlbar : public CAppPane {
    Q_OBJECT
public:
    static constexpr int kId = 20001;

    explicit CPaneControlbar(CVarnuView* view);

    void SetDocument(CVarnuDoc* doc, ViewState* state) override;
    /// The properties column width the sound meter lines up with.
    void SetPropertiesWidth(int width);
    /// Lays the children out for the current size.
    void LayoutChildren();

    /// Clicks button `index` (order of ControlbarButtons()) as the user would.
    void ClickButton(int index);
    const std::array<CUiControlButtonIcon*, 10>& Buttons() const { return m_buttons; }
    CPaneStatus* Status() const { return m_status; }
    CPaneMeterLevels* LevelMeter() const { return m_levels; }
    CPaneMeterSound* SoundMeter() const { return m_sound; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<CUiControlButtonIcon*, 10> m_buttons{};
    CPaneStatus* m_status;
    CPaneMeterLevels* m_levels;
    CPaneMeterSound* m_sound;
    int m_propertiesWidth = 360;
};
