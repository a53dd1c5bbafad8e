#pragma once
// The sound editor's progress while a file is loaded or saved: the stage ("Loading file",
// "Saving file"), a progress bar and Cancel. Report is the editor's progress callback: it shows
// the dialog, lets pending events through (so Cancel gets in) and answers whether to go on.
// UI thread only.

#include "ui/kit/UiDialog.h"

#include <string>

class CUiControlButtonText;
class CUiControlLabel;
class CUiControlProgress;

class CDlgEditorProgress : public CUiDialog {
    Q_OBJECT
public:
    /// Esc and the close button.
    void reject() override;
    explicit CDlgEditorProgress(QWidget* parent = nullptr);

    /// Shows `stage` at `fraction`; false once Cancel was pressed. Hides itself at 1.0.
    bool Report(const std::string& stage, double fraction);
    bool IsCancelled() const { return m_cancelled; }
    /// Ready for the next load or save.
    void Reset();
    QString StageText() const;
    double Position() const;
    CUiControlButtonText* CancelButton() const { return m_cancel; }

private:
    bool m_cancelled = false;
    CUiControlLabel* m_stage;
    CUiControlProgress* m_progress;
    CUiControlButtonText* m_cancel;
};
