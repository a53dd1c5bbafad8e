#pragma once
// Base of every kit control: a custom-painted child widget with a hover flag (set on mouse
// move, cleared on leave), an enabled flag (disabled controls draw dimmed), the kit font and a
// control id. Buttons, check boxes and drop-down lists report with Command(id). UI thread only.

#include <QWidget>

class CUiControl : public QWidget {
    Q_OBJECT
public:
    explicit CUiControl(QWidget* parent = nullptr, int id = 0);

    /// The id sent with Command().
    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }
    /// Enables or disables the control (disabled controls are drawn dimmed).
    void Enable(bool enable) { setEnabled(enable); }
    bool IsEnabled() const { return isEnabled(); }
    /// True while the mouse is over the control.
    bool IsHover() const { return m_hover; }

signals:
    /// The control was used (a button clicked, a check box toggled, a list item chosen).
    void Command(int id);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    /// Called when the hover flag changes; the default repaints.
    virtual void HoverChanged() { update(); }
    void SetHover(bool hover);

private:
    int m_id = 0;
    bool m_hover = false;
};
