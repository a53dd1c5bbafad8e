/*
 * Shows a segment's bilateral settings: a mode list, rate and strength rows bound to the segment's
 * values, and two checkboxes. Each control writes straight into the segment and marks the session
 * modified. Refresh rebinds everything to the current segment, and ApplyRules enables the controls
 * from the chosen mode and whether the session plays.
 */
#include "ui/properties/DlgPropertiesBilateral.h"

#include "model/Segment.h"
#include "ui/kit/UiControlCheckbox.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/properties/EffectPageRules.h"
#include "ui/properties/UiProperty.h"

// The three list entries are choices 0 to 2, so a list index is the value passed to SetChoice and
// read back by GetChoice.
CDlgPropertiesBilateral::CDlgPropertiesBilateral(const PropertiesContext& context, QWidget* parent)
    : CDlgPropertiesBase(context, parent),
      m_mode(AddDroplist(QStringLiteral("Bilateral mode"),
                         {QString::fromLatin1(BilateralChoiceName(0)),
                          QString::fromLatin1(BilateralChoiceName(1)),
                          QString::fromLatin1(BilateralChoiceName(2))})),
      m_rate(AddRow()), m_strength(AddRow()),
      m_inverse(new CUiControlCheckbox(QStringLiteral("Inverse direction"), this)),
      m_alternate(new CUiControlCheckbox(QStringLiteral("Alternate stereo left and right"), this)) {
    AddLine({m_inverse}, 26);
    AddLine({m_alternate}, 26);
    connect(m_mode, &CUiControlDroplist::SelectionChanged, this,
            &CDlgPropertiesBilateral::ChooseMode);
    connect(m_inverse, &CUiControlCheckbox::Toggled, this, [this](bool on) {
        // Without a segment a toggle changes nothing and marks nothing modified.
        if (m_segment) {
            m_segment->m_bilateral.m_inverse = on;
            Modified("Inverse bilateral sound");
        }
    });
    connect(m_alternate, &CUiControlCheckbox::Toggled, this, [this](bool on) {
        if (m_segment) {
            m_segment->m_bilateral.m_alternate = on;
            Modified("Alternate bilateral sound");
        }
    });
}

void CDlgPropertiesBilateral::Refresh() {
    // With no segment the rows are unbound, the list gets index -1 and both boxes are cleared.
    CBilateralLocal* b = m_segment ? &m_segment->m_bilateral : nullptr;
    m_rate->Bind(b ? &b->m_rate : nullptr);
    m_strength->Bind(b ? &b->m_strength : nullptr);
    m_mode->SetSelected(b ? b->GetChoice() : -1);
    m_inverse->SetChecked(b && b->m_inverse);
    m_alternate->SetChecked(b && b->m_alternate);
    ApplyRules();
}

void CDlgPropertiesBilateral::SetPlaying(bool playing) {
    CDlgPropertiesBase::SetPlaying(playing);
    ApplyRules();
}

void CDlgPropertiesBilateral::ChooseMode(int index) {
    // A missing segment or a negative index leaves the segment untouched.
    if (!m_segment || index < 0)
        return;
    m_segment->m_bilateral.SetChoice(index);
    Modified("Bilateral sound mode");
    // Refresh runs before PropertyChanged, so the rows, list and enabling already follow the new
    // mode when the view repaints.
    Refresh();
    emit PropertyChanged();
}

void CDlgPropertiesBilateral::ApplyRules() {
    // Without a segment the rules are taken for choice 0.
    const BilateralEnabling e =
        BilateralRules(m_segment ? m_segment->m_bilateral.GetChoice() : 0, IsPlaying());
    m_mode->Enable(e.modeControls);
    m_inverse->Enable(e.modeControls);
    m_alternate->Enable(e.modeControls);
    // Rate and strength are enabled separately, since the rules may allow one without the other.
    m_rate->SetRowEnabled(e.rate);
    m_strength->SetRowEnabled(e.strength);
}
