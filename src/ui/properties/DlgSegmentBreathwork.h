#pragma once
// The "Breathwork" page: "Cycle", "Voice", "Breathing", "Heartbeat" and "Heartbeat rate" rows,
// the breathing pattern, the instructions voice and "Record" (the breathwork recorder with
// "My Voice"). UI thread only.

#include "ui/properties/DlgPropertiesBase.h"

#include <functional>

class CDlgSegmentBreathwork : public CDlgPropertiesBase {
    Q_OBJECT
public:
    /// Opens the breathwork recorder for the segment (installed by the program).
    using Recorder = std::function<void(CSegment&)>;

    explicit CDlgSegmentBreathwork(const PropertiesContext& context, QWidget* parent = nullptr);
    void Refresh() override;
    void SetRecorder(Recorder recorder) { m_recorder = std::move(recorder); }
    /// "Record": chooses "My Voice" and opens the recorder.
    void Record();

private:
    CUiProperty* m_rows[5];
    CUiControlDroplist* m_pattern;
    CUiControlDroplist* m_voice;
    Recorder m_recorder;
};
