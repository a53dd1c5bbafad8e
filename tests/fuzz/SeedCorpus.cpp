/*
 * Builds the seed inputs in memory from the model and the old-layout writer. The session seeds are
 * a new document, the demo document and the rich fixture in several layouts. The preset seeds take
 * the first segment of each fixture track in four layouts.
 */
#include "SeedCorpus.h"

#include "OldLayoutWriter.h"

#include "model/DemoSession.h"
#include "model/SegmentKind.h"
#include "model/VarnuDoc.h"

namespace {
const int32_t kLayouts[] = {500, 5000, 6027, 6036, 6050, 7002, 7012};
}

std::vector<FuzzSeed> SessionSeeds() {
    std::vector<FuzzSeed> seeds;
    CVarnuDoc doc;
    doc.NewSession();
    // The same document is reused: the demo session is built into it only after the new session
    // has been stored.
    seeds.push_back({"new-session", doc.StoreToBytes()});
    BuildDemoSession(doc);
    seeds.push_back({"demo-session", doc.StoreToBytes()});

    const FixtureSession rich = MakeRichFixture();
    for (int32_t version : kLayouts)
        seeds.push_back(
            {"rich-" + std::to_string(version), COldLayoutWriter(version).Session(rich)});
    // The rich session as the model itself writes it.
    if (doc.LoadFromBytes(COldLayoutWriter(7012).Session(rich)) == CVarnuDoc::LoadResult::Ok)
        seeds.push_back({"rich-stored", doc.StoreToBytes()});
    return seeds;
}

std::vector<FuzzSeed> PresetSeeds() {
    std::vector<FuzzSeed> seeds;
    const FixtureSession rich = MakeRichFixture();
    for (int32_t version : {5000, 6027, 7002, 7012}) {
        for (const FixtureTrack& track : rich.tracks) {
            // front() needs every fixture track to hold a segment. The smoke test expects 28 seeds
            // over these four layouts, so the fixture has seven tracks.
            const FixtureSegment& segment = track.segments.front();
            std::string category = KindName(segment.kind);
            seeds.push_back(
                {"preset-" + std::to_string(version) + "-" + std::to_string(segment.kind),
                 COldLayoutWriter(version).Preset(category, segment)});
        }
    }
    return seeds;
}
