/*
 * Shows a noise segment's four properties as rows, and its noise type and filter tuning as two
 * drop lists. Each list writes its index into the segment and records the change. Refresh rebinds
 * the rows and sets both lists from the segment; when the segment is not noise, it unbinds the
 * rows and clears the lists with -1.
 */
#include "ui/properties/DlgSegmentNoise.h"

#include "model/SegmentNoise.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/properties/UiProperty.h"

CDlgSegmentNoise::CDlgSegmentNoise(const PropertiesContext& context, QWidget* parent)
    : CDlgPropertiesBase(context, parent), m_rows{AddRow(), AddRow(), AddRow(), AddRow()},
      m_type(AddDroplist(QStringLiteral("Noise type"),
                         {QStringLiteral("Brown noise"), QStringLiteral("Pink noise"),
                          QStringLiteral("White noise")})),
      m_tune(AddDroplist({}, {QStringLiteral("Do not tune filter frequency to music"),
                              QStringLiteral("Tune filter frequency to music")})) {
    // The index is stored unchanged, so the stored type follows the list order: 0 brown, 1 pink, 2
    // white. A segment that is not noise is left alone.
    connect(m_type, &CUiControlDroplist::SelectionChanged, this, [this](int index) {
        if (auto* noise = dynamic_cast<CSegmentNoise*>(m_segment)) {
            noise->m_noiseType = index;
            Modified("Noise type");
        }
    });
    // Index 0 stores "not tuned" and 1 stores "tuned" in m_tuneToMusic.
    connect(m_tune, &CUiControlDroplist::SelectionChanged, this, [this](int index) {
        if (auto* noise = dynamic_cast<CSegmentNoise*>(m_segment)) {
            noise->m_tuneToMusic = index;
            Modified("Tune noise to music");
        }
    });
}

void CDlgSegmentNoise::Refresh() {
    auto* noise = dynamic_cast<CSegmentNoise*>(m_segment);
    // The null entries unbind every row when there is no noise segment.
    CSmartProperty* properties[4] = {nullptr, nullptr, nullptr, nullptr};
    if (noise) {
        properties[0] = &noise->m_smoothness;
        properties[1] = &noise->m_filter;
        properties[2] = &noise->m_frequency;
        properties[3] = &noise->m_sharpness;
    }
    for (int i = 0; i < 4; ++i)
        m_rows[i]->Bind(properties[i]);
    m_type->SetSelected(noise ? noise->m_noiseType : -1);
    m_tune->SetSelected(noise ? noise->m_tuneToMusic : -1);
}
