#pragma once
// The properties pane's view in the studio: forwards to CVarnuView::Execute. The graph command
// carries the property's position in the selected segment's graph list. UI thread only.

#include "ui/properties/PropertiesHost.h"

class CVarnuView;

class CStudioPropertiesHost : public IPropertiesHost {
public:
    explicit CStudioPropertiesHost(CVarnuView& view) : m_view(view) {}

    intptr_t Send(ViewCommand command, const ViewArgs& args = {}) override;
    void ShowPropertyGraph(CSmartProperty* property) override;
    bool IsPlaying() const override;
    void StopPlayback() override;
    void RestartPlayback() override;
    int SampleRate() const override;
    bool HandleKey(int key, int modifiers) override;

private:
    CVarnuView& m_view;
};
