/*
 * Binds the tone page's two property rows to the shown tone segment's carrier and overtones, and
 * its droplist to the segment's tune-to-music flag. Refresh rebinds all three from m_segment, and
 * the droplist's handler writes the flag back and reports the change.
 */
#include "ui/properties/DlgSegmentTone.h"

#include "model/SegmentTone.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/properties/UiProperty.h"

CDlgSegmentTone::CDlgSegmentTone(const PropertiesContext& context, QWidget* parent)
    : CDlgPropertiesBase(context, parent), m_carrier(AddRow()), m_overtones(AddRow()),
      m_tune(AddDroplist({}, {QStringLiteral("Do not tune carrier frequency to music"),
                              QStringLiteral("Tune carrier frequency to music")})) {
    // The list index (0 or 1) is stored as the flag itself, so the order of the two items is what
    // the flag means.
    connect(m_tune, &CUiControlDroplist::SelectionChanged, this, [this](int index) {
        if (auto* tone = dynamic_cast<CSegmentTone*>(m_segment)) {
            tone->m_tuneToMusic = index;
            Modified("Tune tone to music");
        }
    });
}

void CDlgSegmentTone::Refresh() {
    auto* tone = dynamic_cast<CSegmentTone*>(m_segment);
    // With no tone segment both rows bind to nullptr and the list shows no selection (-1).
    m_carrier->Bind(tone ? &tone->m_carrier : nullptr);
    m_overtones->Bind(tone ? &tone->m_overtones : nullptr);
    m_tune->SetSelected(tone ? tone->m_tuneToMusic : -1);
}
