#pragma once
// The three-second countdown before a recording starts: the number drawn large with the hint
// "Click the 'Esc' key to cancel" under it; a 1000 ms timer lowers it and the dialog ends with
// 1 when it reaches 0, or with 2 when Esc cancels it. UI thread only.

#include "media/recorder/RecorderCountdown.h"
#include "ui/kit/UiDialog.h"

#include <QTimer>

class CDlgCountdown : public CUiDialog {
    Q_OBJECT
public:
    /// Esc and the close button.
    void reject() override;
    explicit CDlgCountdown(QWidget* parent = nullptr);

    /// Runs the countdown modally; true when it ran out, false when it was cancelled.
    static bool Run(QWidget* parent);

    /// One second has passed (the timer's slot; tests call it directly).
    void Tick();
    int Count() const { return m_countdown.Count(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecorderCountdown m_countdown;
    QTimer m_timer;
};
