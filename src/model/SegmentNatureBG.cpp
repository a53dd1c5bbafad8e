/*
 * Nature segment: a list of background files with random or list order, a change interval and a
 * transition length. It covers defaults, copying and a record read back from three file layouts.
 */
#include "model/SegmentNatureBG.h"

#include "model/Archive.h"

// Values are set here directly rather than through SetDefaults.
CSegmentNatureBG::CSegmentNatureBG() {
    m_change.Init(PropertyMode::Value, "Change", "minutes", true, 1.0, 10.0);
    m_transition.Init(PropertyMode::Value, "Transition", "seconds", true, 1.0, 30.0);
    m_change.SetValue(1.0);
    m_transition.SetValue(5.0);
}

void CSegmentNatureBG::SetDefaults() {
    CSegment::SetDefaults();
    m_random = true;
    m_change.SetValue(1.0);
    m_transition.SetValue(5.0);
}

void CSegmentNatureBG::CopyFrom(const CSegment& other) {
    CSegment::CopyFrom(other);
    const auto& o = static_cast<const CSegmentNatureBG&>(other);
    m_files = o.m_files;
    m_random = o.m_random;
    m_change.CopyFrom(o.m_change);
    m_transition.CopyFrom(o.m_transition);
}

void CSegmentNatureBG::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    SerializeFiles(ar, m_files);
    ar.Flag(m_random);
    // old holds only whether the archive is loading; the version tests below use it.
    bool old = ar.IsLoading();
    // Files up to 6000 carry 4 extra bytes before the change property, which are skipped.
    if (old && ar.FileVersion() <= 6000)
        ar.Skip(4);
    m_change.Serialize(ar);
    // Before 7000 there is no transition, so loading keeps the current value, 5 s after
    // construction.
    if (!old || ar.FileVersion() >= 7000)
        m_transition.Serialize(ar);
}
