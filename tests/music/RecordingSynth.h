#pragma once
// A synthesizer that only records the events the performance sends it (no soundfont needed for
// the event stream; Open it with a soundfont to render as well).

#include "music/MidiSynth.h"

#include <tuple>
#include <vector>

namespace music_test {

struct MidiEvent {
    int channel, event, param;
    bool operator==(const MidiEvent& o) const {
        return std::tie(channel, event, param) == std::tie(o.channel, o.event, o.param);
    }
};

class RecordingSynth : public MidiSynth {
public:
    RecordingSynth() { m_events.reserve(1 << 16); }
    void Event(int channel, int event, int param) noexcept override {
        m_events.push_back({channel, event, param});
    }
    std::vector<MidiEvent> m_events;
};

} // namespace music_test
