// The file-based sources between their file boundaries allocate nothing: C++ allocations are
// counted (operator new is replaced in this test binary) while the voice source plays inside a
// file, the nature source plays and cross-fades, and the external source loops across its jumps
// back. Opening a file is where allocation is allowed, so those frames are left out.

#include "../SourceTestSupport.h"

#include "audio/sources/SoundMusicExt.h"
#include "audio/sources/SoundNatureBG.h"
#include "audio/sources/SoundSuggestions.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentNatureBG.h"
#include "model/SegmentSuggestions.h"

#include "../../support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace sourcetest;

TEST(SourceRealtime, NoAllocationBetweenFileBoundaries) {
    constexpr uint32_t rate = 11025;
    TempFolder folder;
    for (const char* name : {"a.wav", "b.wav"})
        ASSERT_TRUE(WriteWav(folder / name, rate, 2, 3 * rate,
                             [](int64_t n, int) { return 0.001f * static_cast<float>(n % 100); }));
    ASSERT_TRUE(WriteWav(folder / "c.wav", rate, 2, 8 * rate,
                         [](int64_t n, int) { return 0.001f * static_cast<float>(n % 100); }));
    const std::string a = folder / "a.wav", b = folder / "b.wav";

    auto voice = CreateSegment(0);
    auto& v = static_cast<CSegmentSuggestions&>(*voice);
    v.m_files = {{a, false}, {b, false}};
    v.m_gap.SetValue(1);
    auto nature = CreateSegment(2);
    auto& n = static_cast<CSegmentNatureBG&>(*nature);
    n.m_files = {{a, false}, {b, false}};
    n.m_change.SetValue(1);
    n.m_transition.SetValue(5);
    auto external = CreateSegment(6);
    auto& e = static_cast<CSegmentMusicExt&>(*external);
    e.m_path = folder / "c.wav";
    e.m_loopMode = 2;
    e.m_trimStartSeconds = 0.5;
    e.m_trimEndSeconds = 6.5; // 6 s: cross-fades from 3 s on, jumps back every 3 s after 6 s

    struct Case {
        const char* name;
        CSound* sound;
        CSegment* segment;
        uint32_t from, to; // frames counted
        uint32_t opens;    // a frame that opens a file, not counted
    };
    CSoundSuggestions voiceSound;
    CSoundNatureBG natureSound;
    CSoundMusicExt externalSound;
    const Case cases[] = {
        {"voice", &voiceSound, voice.get(), 1, 3 * rate, 0},
        // The cross-fade runs from 60 s; the second file opens at its first frame.
        {"nature", &natureSound, nature.get(), 1, 65 * rate, 60 * rate},
        {"external", &externalSound, external.get(), 0, 13 * rate, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectsChain chain;
        c.sound->Prepare(rate, 100, c.segment, &chain, 0, 100 * rate, 0, 100 * rate, 0, nullptr,
                         nullptr, nullptr);
        ASSERT_TRUE(c.sound->Start());
        allocation_counter::Count() = 0;
        for (uint32_t i = 0; i < c.to; ++i) {
            allocation_counter::Armed() = i >= c.from && i != c.opens;
            float l, r;
            ASSERT_TRUE(c.sound->GenerateFrame(l, r));
            c.sound->PostProcess(l, r);
            c.sound->AdvanceFrame();
        }
        allocation_counter::Armed() = false;
        EXPECT_EQ(allocation_counter::Count().load(), 0);
        c.sound->Terminate();
    }
}
