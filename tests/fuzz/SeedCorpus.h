#pragma once
// Valid inputs for the session and preset readers, generated afresh: a new session, the demo
// session, the rich test session in old and current layouts, and presets of every kind in old
// and current layouts. The fuzz smoke test mutates them; varnu_fuzz_seeds writes them out as the
// libFuzzer seed corpus. Any thread.

#include <cstdint>
#include <string>
#include <vector>

struct FuzzSeed {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<FuzzSeed> SessionSeeds();
std::vector<FuzzSeed> PresetSeeds();
