#pragma once
// The strip at the top of the main window: the 16 text-and-icon buttons in six groups. A
// click sends the button's command to the view; while playing only " View " and " Help "
// react. Menu buttons pass the cursor's x so the view can drop the menu below the bar.
// UI thread only.

#include "ui/frame/AppPane.h"

#include <vector>

class CUiControlButtonIcon;

class CPaneToolbar : public CAppPane {
    Q_OBJECT
public:
    static constexpr int kId = 20000;

    explicit CPaneToolbar(CVarnuView* view);

    /// The buttons in the order of ToolbarButtons().
    const std::vector<CUiControlButtonIcon*>& Buttons() const { return m_buttons; }
    /// Clicks button `index` as the user would.
    void ClickButton(int index, int cursorX = 0);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<CUiControlButtonIcon*> m_buttons;
};
