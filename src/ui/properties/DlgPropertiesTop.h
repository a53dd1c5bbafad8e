#pragma once
// The top of the properties pane (CDlgPropertiesTop): the segment's type, "Presets", "Reset",
// "Help", the "From" and "To" time fields of its range, the auto-fade buttons, the volume and
// stereo rows and the tabs of the pages below. UI thread only.

#include "ui/properties/DlgPropertiesBase.h"

#include <functional>

class CUiControlLabel;
class CUiControlTabs;
class CUiControlTime;

class CDlgPropertiesTop : public CDlgPropertiesBase {
    Q_OBJECT
public:
    static constexpr double kRowLabelFraction = 0.26;
    /// Runs the presets dialog for the segment; true when a preset was applied (OK).
    using PresetsRunner = std::function<bool(CSegment&)>;

    explicit CDlgPropertiesTop(const PropertiesContext& context, QWidget* parent = nullptr);
    void SetSegment(CSegment* segment) override;
    void Refresh() override;
    void SetPlaying(bool playing) override;
    void SetPresetsRunner(PresetsRunner runner) { m_presetsRunner = std::move(runner); }

    void SelectTab(int tab);
    int CurrentTab() const;
    /// The help topic of a tab ("Voice" page: the type name without spaces).
    std::string HelpTopic(int tab) const;

    // The controls' actions.
    void OpenPresets();
    void Reset();
    void Help();
    void CommitFrom(int seconds);
    void CommitTo(int seconds);
    void FadeButton(bool fadeOut);

    CUiControlLabel* TypeLabel() const { return m_type; }
    CUiControlTime* FromField() const { return m_from; }
    CUiControlTime* ToField() const { return m_to; }
    CUiControlButtonText* FadeInButton() const { return m_fadeIn; }
    CUiControlButtonText* FadeOutButton() const { return m_fadeOut; }
    CUiProperty* VolumeRow() const { return m_volume; }
    CUiProperty* StereoRow() const { return m_stereo; }
    CUiControlTabs* Tabs() const { return m_tabs; }

signals:
    /// A tab was clicked.
    void TabChosen(int tab);

private:
    /// The free span of the segment on its track (fractions), taken when it is shown.
    void TakeBounds();
    void ShowTimes();
    bool CheckSegment(const char* where);
    void RangeChanged(bool fit);

    CUiControlLabel* m_type;
    CUiControlTime* m_from;
    CUiControlTime* m_to;
    CUiControlButtonText* m_fadeIn;
    CUiControlButtonText* m_fadeOut;
    CUiProperty* m_volume;
    CUiProperty* m_stereo;
    CUiControlTabs* m_tabs;
    double m_lowerBound = 0.0;
    double m_upperBound = 1.0;
    PresetsRunner m_presetsRunner;
};
