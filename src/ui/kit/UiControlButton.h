#pragma once
// Common behaviour of the kit's push buttons: text, hover highlight, pressed while the left
// mouse button is held on it, optional toggle (checked) state, and Command(id) / Clicked() when
// released over the button (or Space / Enter with the focus). UI thread only.

#include "ui/kit/UiControl.h"

class CUiControlButton : public CUiControl {
    Q_OBJECT
public:
    explicit CUiControlButton(QWidget* parent = nullptr, int id = 0);

    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

    /// A checkable button toggles its checked state on every click.
    void SetCheckable(bool checkable) { m_checkable = checkable; }
    bool IsCheckable() const { return m_checkable; }
    void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }
    /// True while the left mouse button is held on the button.
    bool IsPressed() const { return m_pressed; }

    /// Clicks the button as the user would (does nothing when disabled).
    void Click();

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// Draws the face for the current state; subclasses paint their content on top.
    void PaintFace(QPainter& painter);

private:
    QString m_text;
    bool m_checkable = false;
    bool m_checked = false;
    bool m_pressed = false;
    bool m_pressInside = false;
};
