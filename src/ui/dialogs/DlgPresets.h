#pragma once
// The segment presets dialog: the presets of the segment's kind in a list, and the buttons
// New, Apply, Update, Remove, Rename, Close and Help. The rules and messages are the presets
// controller's; this dialog asks for names, keeps the list in step and closes with OK when a
// preset was applied. UI thread only.

#include "ui/kit/UiDialog.h"

#include <functional>

class CPresetsController;
class CUiControlButtonText;
class CUiControlList;

class CDlgPresets : public CUiDialog {
    Q_OBJECT
public:
    /// Asks for a name: prompt, initial name → true with `name` set on OK.
    using NameAsker = std::function<bool(const QString& prompt, QString& name)>;

    /// Works through `controller` (not owned, outlives the dialog).
    explicit CDlgPresets(CPresetsController& controller, QWidget* parent = nullptr);

    /// Replaces the name dialog (tests).
    void SetNameAsker(NameAsker asker) { m_askName = std::move(asker); }

    void New();
    void Apply();
    void Update();
    void Remove();
    void Rename();

    CUiControlList* List() const { return m_list; }
    CUiControlButtonText* Button(const QString& text) const;

signals:
    void HelpRequested(const QString& topic);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Shows the controller's names and its selection.
    void ShowList();
    /// Selects `name` in the controller and the list (none when it is not listed).
    void SelectName(const std::string& name);

    CPresetsController& m_controller;
    CUiControlList* m_list;
    std::vector<CUiControlButtonText*> m_buttons;
    NameAsker m_askName;
};
