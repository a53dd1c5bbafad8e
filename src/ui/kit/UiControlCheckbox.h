#pragma once
// A check box: the checked state is drawn with "/icons/controls/control_checkbox_on.svg" or
// "/icons/controls/control_checkbox_off.svg", the text right of it. A click toggles it and
// sends Command(id) and Toggled(checked). UI thread only.

#include "ui/kit/UiControl.h"
#include "ui/kit/UiIcon.h"

class CUiControlCheckbox : public CUiControl {
    Q_OBJECT
public:
    static constexpr char kIconOn[] = "/icons/controls/control_checkbox_on.svg";
    static constexpr char kIconOff[] = "/icons/controls/control_checkbox_off.svg";

    explicit CUiControlCheckbox(QWidget* parent = nullptr, int id = 0);
    CUiControlCheckbox(const QString& text, QWidget* parent, int id = 0);

    void SetText(const QString& text);
    const QString& Text() const { return m_text; }
    /// Sets the state without notifying.
    void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }

signals:
    void Toggled(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Toggle();

    QString m_text;
    bool m_checked = false;
    bool m_pressed = false;
    CUiIcon m_on;
    CUiIcon m_off;
};
