/*
 * Adapts the properties pane's host calls to the studio view. Commands go through
 * CVarnuView::Execute and the playing state is read from the view's State. The sample rate is
 * rebuilt from the stored audio settings on each call.
 */
#include "ui/properties/StudioPropertiesHost.h"

#include "audio/device/AudioOptions.h"
#include "model/Segment.h"
#include "services/SettingsOptionsStore.h"
#include "ui/frame/VarnuView.h"

#include <vector>

intptr_t CStudioPropertiesHost::Send(ViewCommand command, const ViewArgs& args) {
    return m_view.Execute(command, args);
}

void CStudioPropertiesHost::ShowPropertyGraph(CSmartProperty* property) {
    ViewArgs args;
    // -1 is what the view receives when no segment is selected or the property is null; otherwise
    // it gets ListGraphs' return value, and the filled list itself is dropped.
    args.value = -1;
    args.out = property;
    if (CSegment* segment = m_view.Editor().SelectedSegment(); segment && property) {
        std::vector<CGraphInfo> list;
        args.value = segment->ListGraphs(list, property);
    }
    m_view.Execute(ViewCommand::GraphListForProperty, args);
}

bool CStudioPropertiesHost::IsPlaying() const {
    return m_view.State().isPlaying;
}

void CStudioPropertiesHost::StopPlayback() {
    m_view.Execute(ViewCommand::Stop);
}

void CStudioPropertiesHost::RestartPlayback() {
    m_view.Execute(ViewCommand::Play);
}

int CStudioPropertiesHost::SampleRate() const {
    // Options are loaded from the settings on every call, so a changed setting shows without
    // caching.
    SettingsOptionsStore store(m_view.Settings());
    AudioOptions options;
    LoadOptions(options, store);
    return static_cast<int>(::SampleRate(options));
}

bool CStudioPropertiesHost::HandleKey(int key, int modifiers) {
    return m_view.HandleKey(key, Qt::KeyboardModifiers(modifiers));
}
