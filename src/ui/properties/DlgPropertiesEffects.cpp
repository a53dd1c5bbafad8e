/*
 * Keeps one row per effect amount; Refresh binds row i to effect i of the segment, or to nullptr
 * without one.
 */
#include "ui/properties/DlgPropertiesEffects.h"

#include "model/Segment.h"
#include "ui/properties/UiProperty.h"

CDlgPropertiesEffects::CDlgPropertiesEffects(const PropertiesContext& context, QWidget* parent)
    : CDlgPropertiesBase(context, parent) {
    for (CUiProperty*& row : m_rows)
        row = AddRow();
}

void CDlgPropertiesEffects::Refresh() {
    for (int i = 0; i < CEffectsLocal::kCount; ++i)
        m_rows[i]->Bind(m_segment ? &m_segment->m_effects.m_effects[i] : nullptr);
}
