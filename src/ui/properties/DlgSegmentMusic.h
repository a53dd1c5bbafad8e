#pragma once
// The "Music" page: "Compose" and three tabs — composition, performance (the live properties)
// and orchestra. Changes of the composition and orchestra tabs compose the music again after
// 500 ms (CMusicRecomposer); "Compose" composes at once. UI thread only.

#include "ui/properties/DlgPropertiesBase.h"

class CDlgSegmentMusicComposition;
class CDlgSegmentMusicLive;
class CDlgSegmentMusicOrchestra;
class CMusicRecomposer;
class CUiControlTabs;

class CDlgSegmentMusic : public CDlgPropertiesBase {
    Q_OBJECT
public:
    enum Tab { kComposition = 0, kPerformance = 1, kOrchestra = 2 };

    explicit CDlgSegmentMusic(const PropertiesContext& context, QWidget* parent = nullptr);
    bool Stretches() const override { return true; }
    void SetSegment(CSegment* segment) override;
    void Refresh() override;
    void SetPlaying(bool playing) override;

    void SelectTab(int tab);
    int CurrentTab() const { return m_tab; }
    /// "Compose".
    void Compose();

    CMusicRecomposer* Recomposer() const { return m_recomposer; }
    CDlgSegmentMusicComposition* CompositionTab() const { return m_composition; }
    CDlgSegmentMusicLive* PerformanceTab() const { return m_live; }
    CDlgSegmentMusicOrchestra* OrchestraTab() const { return m_orchestra; }
    CUiControlTabs* Tabs() const { return m_tabs; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void RequestComposition();

    CMusicRecomposer* m_recomposer;
    CUiControlTabs* m_tabs;
    CDlgSegmentMusicComposition* m_composition;
    CDlgSegmentMusicLive* m_live;
    CDlgSegmentMusicOrchestra* m_orchestra;
    QWidget* m_body;
    int m_tab = kComposition;
};
