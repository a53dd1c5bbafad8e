#pragma once
// The program's message box: a caption (window title), an orange headline, an advice text
// and an icon (0 question, 1 information, 2 exclamation, 3 stop, other: none) above a centred
// row of buttons chosen by flags (Yes 1, No 2, OK 4, Cancel 8, Show 16). Returns the flag of
// the button that closed it. Without a text the box is 80 % as high; a text that needs more room
// makes it higher, so the whole text is always shown. UI thread only.

#include "ui/kit/UiDialog.h"

#include <vector>

class CUiControlButtonText;

class CUiDialogMessage : public CUiDialog {
    Q_OBJECT
public:
    /// The box's nominal size (before the display scale and the no-text reduction).
    static constexpr int kNominalWidth = 520;
    static constexpr int kNominalHeight = 230;

    CUiDialogMessage(const QString& caption, const QString& headline, const QString& text, int icon,
                     int buttons, QWidget* parent = nullptr);

    /// Shows a box modally and returns the flag of the pressed button.
    static int Show(QWidget* parent, const QString& caption, const QString& headline,
                    const QString& text, int icon, int buttons);

    /// The icon file for an index ("/icons/icons_message/uim_" + name + ".svg"), empty for an
    /// index outside 0..3.
    static QString IconPath(int icon);

    const QString& Headline() const { return m_headline; }
    const QString& MessageText() const { return m_text; }
    int Icon() const { return m_icon; }
    int ButtonFlags() const { return m_buttons; }
    /// The created buttons in the order Yes, No, OK, Cancel, Show.
    const std::vector<CUiControlButtonText*>& Buttons() const { return m_created; }
    /// The button carrying a flag, nullptr when the box has none.
    CUiControlButtonText* Button(int flag) const;
    /// The flag of the pressed button (0 while none was pressed).
    int Pressed() const { return m_pressed; }
    /// Ends the box as if the button with that flag had been clicked (ignored when absent).
    void Press(int flag);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void LayoutButtons();
    QRect IconRect() const;
    /// Left edge of the headline and text.
    int TextLeft() const;
    /// Height that shows the whole headline and text at `width`.
    int NeededHeight(int width) const;

    QString m_headline;
    QString m_text;
    int m_icon = -1;
    int m_buttons = 0;
    int m_pressed = 0;
    bool m_shownOnce = false;
    std::vector<CUiControlButtonText*> m_created;
};
