#pragma once
// The multi-line text box of the notes and transcript dialogs: black text in a font 1.4 times
// the base size on a grey 200 background. Taking the focus removes the selection and shows the
// caret; with SetCaretHomeOnFocus it also moves the caret back to the start. UI thread only.

#include <QPlainTextEdit>

class CNotesEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CNotesEdit(QWidget* parent = nullptr);

    /// Puts the caret back at the start (nothing selected) each time the box takes the focus.
    void SetCaretHomeOnFocus(bool home) { m_homeOnFocus = home; }
    /// Caret to the start, nothing selected, scrolled to the top.
    void MoveToStart();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_homeOnFocus = false;
};
