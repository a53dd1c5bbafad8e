#pragma once
// One property row: edits one automatable property (CSmartProperty) with a label, a numeric
// edit, a slider and, for automatable properties, a mode button ("V", "G", "A") whose menu
// switches between a constant value, a graph and an auto-graph; a wide button ("Select Graph",
// "Edit Auto-Graph") stands in for the edit and slider in the two graph modes. Every change
// marks the session modified and emits Changed. UI thread only.

#include "model/SmartProperty.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class CUiControlButtonText;
class CUiControlEdit;
class CUiControlLabel;
class CUiControlSlider;
class IPropertiesHost;

class CUiProperty : public QWidget {
    Q_OBJECT
public:
    enum ControlId { kLabelId = 100, kEditId = 101, kSliderId = 103, kModeId = 104, kWideId = 106 };
    enum MenuId { kSetValue = 1, kSetGraph = 2, kSetAutoGraph = 3 };
    /// Edits a property's auto-graph settings; the default opens CDlgAutoGraph.
    using AutoGraphEditor = std::function<void(CSmartProperty&, IPropertiesHost*)>;

    /// `host` may be null (rows of a dialog that only edit a value).
    explicit CUiProperty(QWidget* parent = nullptr, IPropertiesHost* host = nullptr);

    /// Binds the row to a property (nullptr: unbound, nothing shown) and shows it.
    void Bind(CSmartProperty* property);
    CSmartProperty* Property() const { return m_property; }
    /// Re-reads the bound property into the controls.
    void Refresh();
    /// Whether the property can be automated (no mode button otherwise); default true.
    void SetAutomatable(bool automatable);
    /// Part of the width the label takes (between 65 and 120 nominal pixels).
    void SetLabelFraction(double fraction);
    /// What the label text and the widest value of the bound property need, pixels.
    int LabelNeed() const;
    int EditNeed() const;
    /// Least widths of the label and the edit, so that the rows of a page line up.
    void SetColumnMinimum(int label, int edit);
    /// The disabled state: label, buttons, edit and slider disabled.
    void SetRowEnabled(bool enabled);
    bool IsRowEnabled() const { return m_enabled; }

    /// The edit was committed with `text`.
    void CommitText(const QString& text);
    /// The slider was moved to `position`.
    void MoveSlider(int position);
    /// A choice of the mode menu (or the wide button in a graph mode).
    void ChooseMode(PropertyMode mode);

    CUiControlLabel* Label() const { return m_label; }
    CUiControlEdit* Edit() const { return m_edit; }
    CUiControlSlider* Slider() const { return m_slider; }
    CUiControlButtonText* ModeButton() const { return m_mode; }
    CUiControlButtonText* WideButton() const { return m_wide; }

    /// Replaces the auto-graph editor (tests); an empty function restores the dialog.
    static void SetAutoGraphEditor(AutoGraphEditor editor);

signals:
    /// The property was changed through this row.
    void Changed(CUiProperty* row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowModeControls();
    void ShowMenu();
    void OnWide();
    /// Records the change (a slider move under one gesture id) and emits Changed.
    void Notify(std::int64_t gesture = 0);
    void LayoutControls();

    IPropertiesHost* m_host;
    std::int64_t m_gesture = 0; // of the slider move going on
    CSmartProperty* m_property = nullptr;
    bool m_automatable = true;
    bool m_enabled = true;
    double m_labelFraction = 0.3;
    int m_labelMinimum = 0;
    int m_editMinimum = 0;
    CUiControlLabel* m_label;
    CUiControlEdit* m_edit;
    CUiControlSlider* m_slider;
    CUiControlButtonText* m_mode;
    CUiControlButtonText* m_wide;
};
