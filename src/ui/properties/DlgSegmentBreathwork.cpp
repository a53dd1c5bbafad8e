/*
 * Binds the Breathwork page's five rows and its pattern and instructions lists to a breathwork
 * segment, and starts recording through an installed recorder. Each handler casts m_segment to
 * CSegmentBreathwork and does nothing when the cast fails, so for other segment kinds the page
 * only shows unbound rows and no selection.
 */
#include "ui/properties/DlgSegmentBreathwork.h"

#include "model/MessageBox.h"
#include "model/SegmentBreathwork.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/properties/UiProperty.h"

namespace {
QStringList Names(const char* (*name)(int), int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::fromLatin1(name(i));
    return list;
}
} // namespace

// Members are initialised in declaration order, m_rows then m_pattern then m_voice, which is also
// the order the Add calls place them on the page.
CDlgSegmentBreathwork::CDlgSegmentBreathwork(const PropertiesContext& context, QWidget* parent)
    : CDlgPropertiesBase(context, parent), m_rows{AddRow(), AddRow(), AddRow(), AddRow(), AddRow()},
      m_pattern(AddDroplist(QStringLiteral("Pattern"),
                            Names(BreathPatternName, CSegmentBreathwork::kPatternCount))),
      m_voice(AddDroplist(QStringLiteral("Instructions"), Names(BreathVoiceName, 3))) {
    CUiControlButtonText* record = MakeButton(QStringLiteral("Record"));
    AddLine({record}, 28);
    connect(record, &CUiControlButton::Clicked, this, &CDlgSegmentBreathwork::Record);
    // The index is stored as given, with no range check and no Refresh.
    connect(m_pattern, &CUiControlDroplist::SelectionChanged, this, [this](int index) {
        if (auto* breath = dynamic_cast<CSegmentBreathwork*>(m_segment)) {
            breath->m_pattern = index;
            Modified("Breathing pattern");
        }
    });
    connect(m_voice, &CUiControlDroplist::SelectionChanged, this, [this](int index) {
        if (auto* breath = dynamic_cast<CSegmentBreathwork*>(m_segment)) {
            breath->m_voiceChoice = index;
            Modified("Breathing voice");
        }
    });
}

void CDlgSegmentBreathwork::Refresh() {
    auto* breath = dynamic_cast<CSegmentBreathwork*>(m_segment);
    // Zero-initialised so that all five rows are unbound without a breathwork segment; index i
    // must match row i.
    CSmartProperty* properties[5] = {};
    if (breath) {
        properties[0] = &breath->m_cycle;
        properties[1] = &breath->m_voice;
        properties[2] = &breath->m_breathing;
        properties[3] = &breath->m_heartbeatLevel;
        properties[4] = &breath->m_heartbeatRate;
    }
    for (int i = 0; i < 5; ++i)
        m_rows[i]->Bind(properties[i]);
    m_pattern->SetSelected(breath ? breath->m_pattern : -1);
    m_voice->SetSelected(breath ? breath->m_voiceChoice : -1);
}

void CDlgSegmentBreathwork::Record() {
    auto* breath = dynamic_cast<CSegmentBreathwork*>(m_segment);
    if (!breath)
        return;
    // Choice 2 is the third entry of the instructions list. Modified is called before the recorder
    // runs, so the choice stays stored even when no recorder is installed and the message is
    // shown.
    breath->m_voiceChoice = 2;
    m_voice->SetSelected(2);
    Modified("Record breathing cues");
    if (m_recorder)
        m_recorder(*breath);
    else
        ShowMessage("Breathwork", "The breathwork recorder is not available.", {},
                    MessageIcon::Exclamation, MB_OK);
}
