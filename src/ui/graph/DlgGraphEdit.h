#pragma once
// The point value dialog of the graph pane ("Graph Point"): a numeric edit holding the value
// in real units, integer or decimal, and the choice to set all points to it. Enter in the edit
// accepts. UI thread only.

#include "ui/kit/UiDialog.h"

class CUiControlButtonText;
class CUiControlCheckbox;
class CUiControlEdit;
class CUiControlLabel;

class CDlgGraphEdit : public CUiDialog {
    Q_OBJECT
public:
    explicit CDlgGraphEdit(QWidget* parent = nullptr);

    /// The value text to start with and whether it is edited as a decimal number.
    void SetValue(const QString& text, bool decimal);
    /// The text in the edit.
    QString ValueText() const;
    bool SetAllPoints() const;

    CUiControlEdit* Edit() const { return m_edit; }
    CUiControlCheckbox* FlatCheck() const { return m_flat; }
    CUiControlButtonText* OkButton() const { return m_ok; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CUiControlLabel* m_label;
    CUiControlEdit* m_edit;
    CUiControlCheckbox* m_flat;
    CUiControlButtonText* m_ok;
    CUiControlButtonText* m_cancel;
};
