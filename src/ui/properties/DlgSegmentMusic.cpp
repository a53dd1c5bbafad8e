/*
 * Hosts the Music page: a Compose button, three tabs and a body widget holding the Composition,
 * Performance and Orchestra pages, of which only the selected one is visible. SetSegment, Refresh
 * and SetPlaying go to all three pages whatever tab is shown, and their PropertyChanged signals
 * are relayed as this page's own. Changes on the Composition and Orchestra pages go to the
 * recomposer as requests; Compose asks it to compose at once, and its Composed signal marks the
 * document modified through the host.
 */
#include "ui/properties/DlgSegmentMusic.h"

#include "model/SegmentMusic.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlTabs.h"
#include "ui/kit/UiStyle.h"
#include "ui/properties/DlgSegmentMusicComposition.h"
#include "ui/properties/DlgSegmentMusicLive.h"
#include "ui/properties/DlgSegmentMusicOrchestra.h"
#include "ui/properties/MusicRecomposer.h"
#include "ui/properties/PropertiesHost.h"

CDlgSegmentMusic::CDlgSegmentMusic(const PropertiesContext& context, QWidget* parent)
    : CDlgPropertiesBase(context, parent), m_recomposer(new CMusicRecomposer(context.host, this)),
      m_tabs(new CUiControlTabs(this)), m_body(new QWidget(this)) {
    m_recomposer->SetDocument(context.doc);
    CUiControlButtonText* compose = MakeButton(QStringLiteral("Compose"));
    AddLine({compose}, 28);
    m_tabs->AddTab(QStringLiteral(" Composition "));
    m_tabs->AddTab(QStringLiteral(" Performance "));
    m_tabs->AddTab(QStringLiteral(" Orchestra "));
    m_tabs->SelectTab(kComposition);
    AddLine({m_tabs}, 28);
    AddLine({m_body}, 300, true);
    // The three pages are children of the body, not of this page; resizeEvent gives them its size.
    m_composition = new CDlgSegmentMusicComposition(context, m_body);
    m_live = new CDlgSegmentMusicLive(context, m_body);
    m_orchestra = new CDlgSegmentMusicOrchestra(context, m_body);
    // Only the Composition page starts visible, matching the tab selected above.
    m_live->hide();
    m_orchestra->hide();
    connect(m_recomposer, &CMusicRecomposer::Composed, this, [this] {
        // The composed music completes the edit of the settings it was made from.
        if (!m_context.host)
            return;
        ViewArgs args;
        args.text = "Compose music";
        args.extra = -1;
        m_context.host->Send(ViewCommand::SetModified, args);
    });
    connect(compose, &CUiControlButton::Clicked, this, &CDlgSegmentMusic::Compose);
    connect(m_tabs, &CUiControlTabs::TabClicked, this, &CDlgSegmentMusic::SelectTab);
    connect(m_composition, &CDlgSegmentMusicComposition::CompositionChanged, this,
            &CDlgSegmentMusic::RequestComposition);
    connect(m_orchestra, &CDlgSegmentMusicOrchestra::CompositionChanged, this,
            &CDlgSegmentMusic::RequestComposition);
    for (CDlgPropertiesBase* page :
         std::initializer_list<CDlgPropertiesBase*>{m_composition, m_live, m_orchestra})
        connect(page, &CDlgPropertiesBase::PropertyChanged, this,
                &CDlgPropertiesBase::PropertyChanged);
}

void CDlgSegmentMusic::SetSegment(CSegment* segment) {
    // A change waiting for its composition is composed before another segment is shown.
    if (segment != m_segment)
        m_recomposer->Flush();
    // The tabs take the segment (or none) first: the refresh below reads it through them, and
    // the segment they held before may be gone.
    for (CDlgPropertiesBase* page :
         std::initializer_list<CDlgPropertiesBase*>{m_composition, m_live, m_orchestra})
        page->SetSegment(segment);
    CDlgPropertiesBase::SetSegment(segment);
}

void CDlgSegmentMusic::Refresh() {
    for (CDlgPropertiesBase* page :
         std::initializer_list<CDlgPropertiesBase*>{m_composition, m_live, m_orchestra})
        page->Refresh();
}

void CDlgSegmentMusic::SetPlaying(bool playing) {
    CDlgPropertiesBase::SetPlaying(playing);
    for (CDlgPropertiesBase* page :
         std::initializer_list<CDlgPropertiesBase*>{m_composition, m_live, m_orchestra})
        page->SetPlaying(playing);
}

void CDlgSegmentMusic::SelectTab(int tab) {
    // Out-of-range tabs are ignored. The tab bar is set too, so a call from code also moves its
    // highlight.
    if (tab < kComposition || tab > kOrchestra)
        return;
    m_tab = tab;
    m_tabs->SelectTab(tab);
    m_composition->setVisible(tab == kComposition);
    m_live->setVisible(tab == kPerformance);
    m_orchestra->setVisible(tab == kOrchestra);
}

void CDlgSegmentMusic::Compose() {
    // Non-music segments are not composed.
    if (auto* music = dynamic_cast<CSegmentMusic*>(m_segment)) {
        m_recomposer->ComposeNow(music);
    }
}

void CDlgSegmentMusic::RequestComposition() {
    // Request hands the segment to the recomposer instead of composing here; the Flush in
    // SetSegment settles a pending request before another segment is shown.
    if (auto* music = dynamic_cast<CSegmentMusic*>(m_segment))
        m_recomposer->Request(music);
}

void CDlgSegmentMusic::resizeEvent(QResizeEvent* event) {
    CDlgPropertiesBase::resizeEvent(event);
    // Every page, hidden or not, gets the body's full rectangle, so a page shown later already has
    // the right size.
    const QRect body(QPoint(0, 0), m_body->size());
    for (QWidget* page : std::initializer_list<QWidget*>{m_composition, m_live, m_orchestra})
        page->setGeometry(body);
}
