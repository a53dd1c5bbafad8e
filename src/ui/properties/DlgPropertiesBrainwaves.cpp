/*
 * Binds the Brainwaves page's frequency and strength rows and its mode, type and swap controls to
 * the segment's brainwaves settings, and writes the user's choices back. The mode and type
 * handlers store the choice, call Modified, then Refresh so every control re-reads the model.
 * Refresh and SetPlaying both end in ApplyRules, which asks BrainwavesRules what to enable from
 * the mode, the beat type, whether the segment is a tone and whether playback runs. Without a
 * segment the rows are unbound and disabled.
 */
#include "ui/properties/DlgPropertiesBrainwaves.h"

#include "model/Segment.h"
#include "ui/kit/UiControlCheckbox.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/properties/EffectPageRules.h"
#include "ui/properties/UiProperty.h"

namespace {
// Calls the name function for each index from 0 to count-1, so item i of the droplist stands for
// model value i.
QStringList Names(const char* (*name)(int), int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::fromLatin1(name(i));
    return list;
}
} // namespace

CDlgPropertiesBrainwaves::CDlgPropertiesBrainwaves(const PropertiesContext& context,
                                                   QWidget* parent)
    : CDlgPropertiesBase(context, parent),
      m_mode(AddDroplist(QStringLiteral("Entrainment mode"), Names(EntrainmentChoiceName, 3))),
      m_type(AddDroplist(QStringLiteral("Entrainment type"),
                         Names(BeatTypeName, CBrainwavesLocal::kBeatTypes))),
      m_frequency(AddRow()), m_strength(AddRow()),
      m_swap(new CUiControlCheckbox(QStringLiteral("Swap channels"), this)) {
    AddLine({m_swap}, 26);
    connect(m_mode, &CUiControlDroplist::SelectionChanged, this,
            &CDlgPropertiesBrainwaves::ChooseMode);
    connect(m_type, &CUiControlDroplist::SelectionChanged, this,
            &CDlgPropertiesBrainwaves::ChooseType);
    connect(m_swap, &CUiControlCheckbox::Toggled, this, &CDlgPropertiesBrainwaves::SetSwap);
}

void CDlgPropertiesBrainwaves::Refresh() {
    // With no segment every row is bound to nullptr and both lists get -1.
    CBrainwavesLocal* b = m_segment ? &m_segment->m_brainwaves : nullptr;
    m_frequency->Bind(b ? &b->m_frequency : nullptr);
    m_strength->Bind(b ? &b->m_strength : nullptr);
    m_mode->SetSelected(b ? b->GetChoice() : -1);
    m_type->SetSelected(b ? b->m_beatType : -1);
    m_swap->SetChecked(b && b->m_swapChannels);
    ApplyRules();
}

void CDlgPropertiesBrainwaves::SetPlaying(bool playing) {
    CDlgPropertiesBase::SetPlaying(playing);
    ApplyRules();
}

// Negative indexes are ignored. The Refresh after the store lets the page show what SetChoice left
// in the model and re-apply the rules for the new mode before PropertyChanged is emitted.
void CDlgPropertiesBrainwaves::ChooseMode(int index) {
    if (!m_segment || index < 0)
        return;
    m_segment->m_brainwaves.SetChoice(index);
    Modified("Brainwaves mode");
    Refresh();
    emit PropertyChanged();
}

void CDlgPropertiesBrainwaves::ChooseType(int index) {
    if (!m_segment || index < 0)
        return;
    m_segment->m_brainwaves.SetBeatType(index);
    Modified("Beat type");
    Refresh();
    emit PropertyChanged();
}

// The stored flag is the tick ANDed with the rules' swapChannels, so a tick while swapping is not
// allowed is stored as false and the box is unticked again. Unlike the mode and type handlers, no
// PropertyChanged is emitted.
void CDlgPropertiesBrainwaves::SetSwap(bool swap) {
    if (!m_segment)
        return;
    const BrainwavesEnabling e =
        BrainwavesRules(m_segment->m_brainwaves.GetChoice(), m_segment->m_brainwaves.m_beatType,
                        m_segment->GetKind() == SegmentKind::Tone, IsPlaying());
    m_segment->m_brainwaves.m_swapChannels = swap && e.swapChannels;
    m_swap->SetChecked(m_segment->m_brainwaves.m_swapChannels);
    Modified("Swap channels");
}

void CDlgPropertiesBrainwaves::ApplyRules() {
    // Without a segment only the two rows are disabled; the lists and the checkbox keep their
    // state.
    if (!m_segment) {
        for (CUiProperty* row : {m_frequency, m_strength})
            row->SetRowEnabled(false);
        return;
    }
    CBrainwavesLocal& b = m_segment->m_brainwaves;
    const BrainwavesEnabling e = BrainwavesRules(
        b.GetChoice(), b.m_beatType, m_segment->GetKind() == SegmentKind::Tone, IsPlaying());
    m_mode->Enable(e.modeLists);
    m_type->Enable(e.modeLists);
    m_frequency->SetRowEnabled(e.frequency);
    m_strength->SetRowEnabled(e.strength);
    // With no entrainment the swap flag is cleared in the segment itself, not only in the box, and
    // this write does not call Modified.
    if (b.GetChoice() == CBrainwavesLocal::NoEntrainment) {
        b.m_swapChannels = false;
        m_swap->SetChecked(false);
    }
    m_swap->Enable(e.swapChannels);
}
