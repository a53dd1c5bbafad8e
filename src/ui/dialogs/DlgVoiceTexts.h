#pragma once
// The session transcript dialog: the transcript in a read-only multi-line box, caret at the
// start. "Copy text" puts the whole text on the clipboard as plain text. UI thread only.

#include "ui/kit/UiDialog.h"

class CNotesEdit;
class CUiControlButtonText;

class CDlgVoiceTexts : public CUiDialog {
    Q_OBJECT
public:
    static constexpr char kHelpTopic[] = "SessionTranscript";

    explicit CDlgVoiceTexts(const QString& text, QWidget* parent = nullptr);

    /// Copies the whole text to the clipboard, then leaves nothing selected at the start.
    void CopyText();

    CNotesEdit* Edit() const { return m_edit; }
    CUiControlButtonText* CopyButton() const { return m_copy; }
    CUiControlButtonText* CloseButton() const { return m_close; }
    CUiControlButtonText* HelpButton() const { return m_help; }

signals:
    void HelpRequested(const QString& topic);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CNotesEdit* m_edit;
    CUiControlButtonText* m_copy;
    CUiControlButtonText* m_close;
    CUiControlButtonText* m_help;
};
