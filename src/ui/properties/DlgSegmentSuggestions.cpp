/*
 * Adapts the shared file-list page to a voice segment and keeps its media length current. A list
 * change calls UpdateMedia directly. A gap edit is caught by a timer that runs only while the page
 * is shown and compares the gap with m_lastGap every 100 ms. Refresh sets m_lastGap to the bound
 * value, so rebinding alone never triggers a re-measure. UpdateMedia re-measures with the host's
 * or the document's sample rate, refreshes the session through the host and then repaints the
 * panes.
 */
#include "ui/properties/DlgSegmentSuggestions.h"

#include "model/SegmentSuggestions.h"
#include "model/VarnuDoc.h"
#include "services/SettingsStore.h"
#include "ui/properties/PropertiesHost.h"
#include "ui/properties/UiProperty.h"

CDlgSegmentSuggestions::CDlgSegmentSuggestions(const PropertiesContext& context, QWidget* parent)
    : CDlgSegmentFileList(
          context, SettingNames::FolderVoice,
          {QStringLiteral("Order list of files"), QStringLiteral("Random list of files")}, parent),
      m_gap(AddRow()) {
    AddListLines();
    m_gapTimer.setInterval(kGapCheckMs);
    connect(&m_gapTimer, &QTimer::timeout, this, &CDlgSegmentSuggestions::CheckGap);
}

CSegmentSuggestions* CDlgSegmentSuggestions::Voice() const {
    return dynamic_cast<CSegmentSuggestions*>(m_segment);
}

void CDlgSegmentSuggestions::Refresh() {
    CSegmentSuggestions* voice = Voice();
    m_gap->Bind(voice ? &voice->m_gap : nullptr);
    // Without a voice segment the remembered gap is 0.0.
    m_lastGap = voice ? voice->m_gap.m_value : 0.0;
    CDlgSegmentFileList::Refresh();
}

std::vector<CFileEntry>* CDlgSegmentSuggestions::Files() const {
    CSegmentSuggestions* voice = Voice();
    return voice ? &voice->m_files : nullptr;
}

int CDlgSegmentSuggestions::GetOrder() const {
    // The stored order is used directly as the drop-list index.
    return Voice() ? Voice()->m_order : 0;
}

void CDlgSegmentSuggestions::StoreOrder(int index) {
    if (Voice())
        Voice()->m_order = index;
}

void CDlgSegmentSuggestions::ListChanged() {
    UpdateMedia();
}

void CDlgSegmentSuggestions::CheckGap() {
    CSegmentSuggestions* voice = Voice();
    // Example: a gap edited from 2.0 to 2.5 is seen at the next tick, remembered and measured
    // once; later ticks at 2.5 do nothing.
    if (!voice || voice->m_gap.m_value == m_lastGap)
        return;
    m_lastGap = voice->m_gap.m_value;
    UpdateMedia();
}

void CDlgSegmentSuggestions::UpdateMedia() {
    CSegmentSuggestions* voice = Voice();
    // Nothing is measured without a voice segment and a document.
    if (!voice || !m_context.doc)
        return;
    const int rate = m_context.host ? m_context.host->SampleRate() : m_context.doc->GetSampleRate();
    voice->UpdateMedia(m_context.doc->m_sessionSeconds, rate);
    // The new media length completes the edit of the files or the gap that caused it.
    if (m_context.host) {
        ViewArgs args;
        args.text = "Voice files";
        args.extra = -1;
        m_context.host->Send(ViewCommand::SessionRefresh, args);
    }
    Send(ViewCommand::RepaintPanes);
}

void CDlgSegmentSuggestions::showEvent(QShowEvent* event) {
    m_gapTimer.start();
    CDlgSegmentFileList::showEvent(event);
}

void CDlgSegmentSuggestions::hideEvent(QHideEvent* event) {
    m_gapTimer.stop();
    CDlgSegmentFileList::hideEvent(event);
}
