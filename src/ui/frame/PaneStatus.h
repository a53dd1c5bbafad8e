#pragma once
// The time display of the control bar: the play position while playing, the session time under
// the mouse otherwise, or "––:––:--" when neither is known; milliseconds in a smaller font on
// the same base line. UI thread only.

#include "ui/frame/AppPane.h"
#include "ui/frame/BarLayout.h"

class CPaneStatus : public CAppPane {
    Q_OBJECT
public:
    explicit CPaneStatus(CVarnuView* view);

    /// The mixer position in seconds, handed over by the view at every refresh.
    void SetPlaySeconds(double seconds) { m_playSeconds = seconds; }
    /// What the pane shows now.
    StatusTime CurrentText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_playSeconds = 0.0;
};
