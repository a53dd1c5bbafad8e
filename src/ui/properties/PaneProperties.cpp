/*
 * Owns a top dialog and ten pages: seven for the segment kinds, plus effects, brainwaves and
 * bilateral. All pages are children placed in the same area below the top dialog. ShowSegment
 * hands the segment to every page, hides them all and shows the one chosen by the tab, where the
 * sound tab means the page of the segment's kind. Page changes reach the view as a repaint
 * command, and the top dialog's tab choice comes back through SelectTab.
 */
#include "ui/properties/PaneProperties.h"

#include "model/Segment.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentSuggestions.h"
#include "model/VarnuDoc.h"
#include "ui/kit/UiControlList.h"
#include "ui/kit/UiStyle.h"
#include "ui/properties/DlgPropertiesBilateral.h"
#include "ui/properties/DlgPropertiesBrainwaves.h"
#include "ui/properties/DlgPropertiesEffects.h"
#include "ui/properties/DlgPropertiesTop.h"
#include "ui/properties/DlgSegmentBreathwork.h"
#include "ui/properties/DlgSegmentMusic.h"
#include "ui/properties/DlgSegmentMusicExt.h"
#include "ui/properties/DlgSegmentNatureBG.h"
#include "ui/properties/DlgSegmentNoise.h"
#include "ui/properties/DlgSegmentSuggestions.h"
#include "ui/properties/DlgSegmentTone.h"
#include "ui/properties/PropertiesHost.h"

#include <QApplication>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>

CPaneProperties::CPaneProperties(const PropertiesContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_top(new CDlgPropertiesTop(context, this)),
      m_effects(new CDlgPropertiesEffects(context, this)),
      m_brainwaves(new CDlgPropertiesBrainwaves(context, this)),
      m_bilateral(new CDlgPropertiesBilateral(context, this)) {
    // The array's order is the kind index: TypePage(kind) returns m_typePages[kind], and
    // CurrentFile casts entry 0 to the suggestions page.
    m_typePages = {
        new CDlgSegmentSuggestions(context, this), new CDlgSegmentMusic(context, this),
        new CDlgSegmentNatureBG(context, this),    new CDlgSegmentTone(context, this),
        new CDlgSegmentNoise(context, this),       new CDlgSegmentBreathwork(context, this),
        new CDlgSegmentMusicExt(context, this)};
    // Every page starts hidden; from then on ShowPage shows one at a time.
    for (CDlgPropertiesBase* page : AllPages()) {
        page->hide();
        connect(page, &CDlgPropertiesBase::PropertyChanged, this, &CPaneProperties::PageChanged);
    }
    m_top->hide();
    connect(m_top, &CDlgPropertiesBase::PropertyChanged, this, &CPaneProperties::PageChanged);
    connect(m_top, &CDlgPropertiesTop::TabChosen, this, &CPaneProperties::SelectTab);
}

// Ten slots: the seven type pages, then effects, brainwaves and bilateral. The top dialog is not
// among them and is handled on its own.
std::array<CDlgPropertiesBase*, 10> CPaneProperties::AllPages() const {
    return {m_typePages[0], m_typePages[1], m_typePages[2], m_typePages[3], m_typePages[4],
            m_typePages[5], m_typePages[6], m_effects,      m_brainwaves,   m_bilateral};
}

CDlgPropertiesBase* CPaneProperties::TypePage(int kind) const {
    return IsValidKind(kind) ? m_typePages[size_t(kind)] : nullptr;
}

void CPaneProperties::ShowSegment(CSegment* segment, int kind) {
    // The segment shown until now may be gone already (deleted, or its session replaced):
    // nothing may read it any more. A field being edited loses its text instead of committing
    // it when the focus leaves it, and every page takes its new segment (or none) before a
    // page is hidden, shown or refreshed.
    DropFocus();
    m_segment = segment;
    // An unknown kind or no segment leaves m_kind at -1, so no type page receives the segment.
    m_kind = segment && IsValidKind(kind) ? kind : -1;
    m_top->SetSegment(segment);
    for (int k = 0; k < kSegmentKindCount; ++k)
        m_typePages[size_t(k)]->SetSegment(k == m_kind ? segment : nullptr);
    m_effects->SetSegment(segment);
    m_brainwaves->SetSegment(segment);
    m_bilateral->SetSegment(segment);
    for (CDlgPropertiesBase* page : AllPages())
        page->hide();
    if (!m_segment) {
        m_top->hide();
        // The focus moves to the pane itself, so no hidden field keeps it.
        setFocus();
        return;
    }
    m_top->show();
    // The layout runs before the page is shown, so the page appears with geometry from the top
    // dialog's current height.
    LayoutPages();
    ShowPage();
}

void CPaneProperties::Refresh() {
    if (!m_segment)
        return;
    // Only the top dialog reads the segment again; the pages are not refreshed here.
    m_top->SetSegment(m_segment);
}

void CPaneProperties::DropFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return;
    // The focused widget's signals are blocked while it loses focus, so an editing field cannot
    // emit a commit for a segment that may be gone.
    const QSignalBlocker blocker(focus);
    focus->clearFocus();
}

void CPaneProperties::ShowPage() {
    CDlgPropertiesBase* page = VisiblePage();
    if (!page)
        return;
    page->show();
    ViewArgs args;
    args.text = m_top->HelpTopic(m_tab);
    args.value = 1; // only when the help window is visible
    if (m_context.host)
        m_context.host->Send(ViewCommand::ShowHelpTopic, args);
}

CDlgPropertiesBase* CPaneProperties::VisiblePage() const {
    if (!m_segment)
        return nullptr;
    switch (m_tab) {
    case kEffects:
        return m_effects;
    case kBrainwaves:
        return m_brainwaves;
    case kBilateral:
        return m_bilateral;
    default:
        // The sound tab falls through to the page of the segment's kind, which may be nullptr.
        return TypePage(m_kind);
    }
}

void CPaneProperties::SelectTab(int tab) {
    // Tabs outside kSound..kBilateral are ignored, and nothing changes.
    if (tab < kSound || tab > kBilateral)
        return;
    m_tab = tab;
    m_top->SelectTab(tab);
    // Choosing a tab counts as a session change even when no segment is shown.
    if (m_context.doc)
        m_context.doc->SetModified(true);
    if (m_context.host)
        m_context.host->Send(ViewCommand::SetModified);
    if (!m_segment)
        return;
    // Every page other than the new one is hidden before it is shown.
    for (CDlgPropertiesBase* page : AllPages())
        if (page != VisiblePage())
            page->hide();
    ShowPage();
}

void CPaneProperties::SetPlaying(bool playing) {
    m_top->SetPlaying(playing);
    // Every page is told, not only the visible one, so a page shown later already has the right
    // enabled state.
    for (CDlgPropertiesBase* page : AllPages())
        page->SetPlaying(playing);
}

void CPaneProperties::Clear() {
    ShowSegment(nullptr, -1);
}

void CPaneProperties::SetDocument(CVarnuDoc* doc) {
    // Cleared before the pointer changes, so nothing shown still refers to the old document's
    // segments.
    Clear();
    m_context.doc = doc;
}

std::string CPaneProperties::CurrentFile() const {
    if (auto* ext = dynamic_cast<const CSegmentMusicExt*>(m_segment))
        return ext->m_path;
    if (auto* voice = dynamic_cast<const CSegmentSuggestions*>(m_segment)) {
        auto* page = static_cast<CDlgSegmentSuggestions*>(m_typePages[0]);
        // The voice file comes from the suggestions page's list selection; a selection out of
        // range gives an empty string.
        const int selected = page->List()->Selected();
        if (selected >= 0 && selected < static_cast<int>(voice->m_files.size()))
            return CSegment::ResolvePath(voice->m_files[size_t(selected)]);
    }
    return {};
}

void CPaneProperties::PageChanged() {
    // The tracks pane draws volume and fades: repaint the view.
    if (m_context.host)
        m_context.host->Send(ViewCommand::RepaintPanes);
}

void CPaneProperties::resizeEvent(QResizeEvent*) {
    LayoutPages();
}

void CPaneProperties::LayoutPages() {
    const int w = width();
    const int top = m_top->ContentHeight();
    m_top->setGeometry(0, 0, w, top);
    // Clamped at 0, so a pane shorter than the top dialog gives the pages zero height rather than
    // a negative one.
    const int remaining = std::max(0, height() - top);
    // Every page takes the room down to the pane's bottom: a stretching page grows its lists
    // into it, the others leave it as their own background rather than the pane's grey.
    for (CDlgPropertiesBase* page : AllPages())
        page->setGeometry(0, top, w, remaining);
}

void CPaneProperties::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The grey shows only where no child covers the pane.
    painter.fillRect(rect(), QColor(90, 90, 90));
}
