#pragma once
// What every segment has: position, fades, name, colour, volume, stereo position and the three
// per-segment effect records. The seven kinds derive from it. Segments are created only through
// CreateSegment and owned by their track's CSegments. The UI thread edits them; the rendering
// thread reads them live.

#include "model/BilateralLocal.h"
#include "model/BrainwavesLocal.h"
#include "model/EffectsLocal.h"
#include "model/RgbColor.h"
#include "model/SegmentKind.h"
#include "model/SmartProperty.h"

#include <memory>
#include <string>
#include <vector>

class CArchive;

/// One entry of a segment's graph list, as the graph pane shows it.
struct CGraphInfo {
    std::string name;
    CGraph* graph = nullptr;
    CSmartProperty* property = nullptr;
    double minimum = 0.0;
    double maximum = 1.0;
    std::string unit;
    bool precise = false;
    double start = 0.0;
    double end = 1.0;
};

/// A sound file of a voice or nature list; `inLibrary` means the path is relative to the sound
/// library folder.
struct CFileEntry {
    std::string path;
    bool inLibrary = false;
    bool operator==(const CFileEntry&) const = default;
};

class CSegment {
public:
    CSegment();
    CSegment(const CSegment&) = delete;
    CSegment& operator=(const CSegment&) = delete;
    virtual ~CSegment() = default;

    virtual void Serialize(CArchive& ar);
    virtual void SetDefaults();
    /// Copies from a segment of the same kind (the note is not copied).
    virtual void CopyFrom(const CSegment& other);
    virtual void OnRemove() {}
    virtual SegmentKind GetKind() const { return SegmentKind::Voice; }
    virtual void UpdateMedia(int sessionSeconds, int sampleRate) {}
    /// Appends the graph-mode properties; returns the position `property` got, or -1.
    virtual int ListGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property);
    virtual int ListBaseGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property);
    virtual int ListEffectGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property);

    /// Full path of a file entry (library-relative entries get the library folder).
    static std::string ResolvePath(const CFileEntry& entry);

    int32_t m_kind = 0;
    double m_start = 0.0;
    double m_end = 0.0;
    int32_t m_fadeInShape = 1;
    double m_fadeInSeconds = 3.0;
    int32_t m_fadeOutShape = 1;
    double m_fadeOutSeconds = 3.0;
    std::string m_name;
    std::string m_note;
    CRgbColor m_colour;
    CSmartProperty m_volume;
    CSmartProperty m_stereo;
    CEffectsLocal m_effects;
    CBrainwavesLocal m_brainwaves;
    CBilateralLocal m_bilateral;
    double m_mediaSeconds = 0.0;
    double m_trimStartSeconds = 0.0;
    double m_trimEndSeconds = 0.0;

protected:
    /// The kind's own graph-mode properties, between the base and the effect graphs.
    virtual void ListKindGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property,
                                int& found) {}
    /// Adds one entry when the property is in graph mode; updates `found` when it is `property`.
    void AddGraph(std::vector<CGraphInfo>& list, CSmartProperty& p, const std::string& prefix,
                  const CSmartProperty* property, int& found);
    static void SerializeFiles(CArchive& ar, std::vector<CFileEntry>& files);
};

/// Constructs the class of the kind with its defaults; nullptr for an unknown kind (defined with
/// the kinds, in SegmentFactory.cpp).
std::unique_ptr<CSegment> CreateSegment(int32_t kind);
