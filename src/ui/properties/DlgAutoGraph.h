#pragma once
// The auto-graph dialog ("Auto-Graph"): the lower and upper limit of a property's auto-graph as
// two rows that drag each other along, and its change rate. OK stores the limits inside the
// auto-graph's range; closing any other way keeps them (the change rate is stored at once).
// UI thread only.

#include "ui/kit/UiDialog.h"
#include "ui/properties/AutoGraphLimits.h"

class CSmartProperty;
class CUiControlButtonText;
class CUiControlDroplist;
class CUiControlLabel;
class CUiProperty;
class IPropertiesHost;

class CDlgAutoGraph : public CUiDialog {
    Q_OBJECT
public:
    CDlgAutoGraph(CSmartProperty& property, IPropertiesHost* host, QWidget* parent = nullptr);
    ~CDlgAutoGraph() override;

    /// Opens the dialog for the property and waits until it closes.
    static void Edit(CSmartProperty& property, IPropertiesHost* host, QWidget* parent);

    /// "Auto-Graph settings for property: " + name [+ " (" + unit + ")"].
    QString TitleLine() const;
    CUiProperty* LowerRow() const { return m_lowerRow; }
    CUiProperty* UpperRow() const { return m_upperRow; }
    CUiControlDroplist* RateList() const { return m_rate; }
    /// OK: stores the limits and closes.
    void Ok();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LowerChanged();
    void UpperChanged();

    CSmartProperty& m_property;
    IPropertiesHost* m_host;
    CAutoGraphLimits m_limits;
    CSmartProperty* m_lower;
    CSmartProperty* m_upper;
    bool m_guard = false;
    CUiControlLabel* m_title;
    CUiProperty* m_lowerRow;
    CUiProperty* m_upperRow;
    CUiControlLabel* m_rateLabel;
    CUiControlDroplist* m_rate;
    CUiControlButtonText* m_help;
    CUiControlButtonText* m_ok;
};
