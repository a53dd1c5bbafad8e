#pragma once
// The name dialog: a prompt above a text edit holding the initial name. OK, or committing the
// edit (Enter, or the edit losing the focus), closes with the edit's text as the name; Cancel
// returns nothing. The name is not checked here. UI thread only.

#include "ui/kit/UiDialog.h"

class CUiControlButtonText;
class CUiControlEdit;
class CUiControlLabel;

class CDlgGetName : public CUiDialog {
    Q_OBJECT
public:
    CDlgGetName(const QString& prompt, const QString& name, QWidget* parent = nullptr);
    ~CDlgGetName() override;

    /// The name entered (the initial one until OK or a commit stored another).
    const QString& Name() const { return m_name; }
    CUiControlEdit* Edit() const { return m_edit; }
    CUiControlButtonText* OkButton() const { return m_ok; }
    CUiControlButtonText* CancelButton() const { return m_cancel; }

    /// Runs the dialog modally; true with `name` replaced when it closed with OK.
    static bool Ask(const QString& prompt, QString& name, QWidget* parent = nullptr);

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnCommitted(const QString& text);

    CUiControlLabel* m_prompt;
    CUiControlEdit* m_edit;
    CUiControlButtonText* m_ok;
    CUiControlButtonText* m_cancel;
    QString m_name;
    bool m_closing = false;
};
