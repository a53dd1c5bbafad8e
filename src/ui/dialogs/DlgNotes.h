#pragma once
// The session notes dialog: one multi-line box opened with the notes. "Close" (and any other
// way of closing) writes the box's text back into the notes it was given. UI thread only.

#include "ui/kit/UiDialog.h"

#include <string>

class CNotesEdit;
class CUiControlButtonText;

class CDlgNotes : public CUiDialog {
    Q_OBJECT
public:
    static constexpr char kHelpTopic[] = "EditingSessionNotes";

    /// Edits `notes` in place; they must outlive the dialog.
    explicit CDlgNotes(std::string& notes, QWidget* parent = nullptr);

    CNotesEdit* Edit() const { return m_edit; }
    CUiControlButtonText* CloseButton() const { return m_close; }
    CUiControlButtonText* HelpButton() const { return m_help; }

    void done(int result) override;

signals:
    void HelpRequested(const QString& topic);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect EditFrame() const;

    std::string& m_notes;
    CNotesEdit* m_edit;
    CUiControlButtonText* m_close;
    CUiControlButtonText* m_help;
};
