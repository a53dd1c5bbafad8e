#pragma once
// The rules of the top dialog's "From" and "To" time fields, without the fields: the typed
// value against the other field, the free span around the segment on its track and, for a
// segment whose length is fixed by its sound file, keeping that length. Any thread.

/// The state a range edit works from. Times in whole seconds, bounds as fractions.
struct SegmentRangeInput {
    int from = 0;              // "From" field (the typed value when editing "From")
    int to = 0;                // "To" field (the typed value when editing "To")
    int sessionSeconds = 1;    // L
    double lowerBound = 0.0;   // end of the previous segment on the track, 0 for the first
    double upperBound = 1.0;   // start of the next segment, 1 for the last
    double fixedSeconds = 0.0; // trimmed media length T, 0 when the length is free
};

/// The result of a range edit: refused (the field shows the segment's time again), or the new
/// start and end as fractions of the session.
struct SegmentRangeResult {
    bool accepted = false;
    double start = 0.0;
    double end = 0.0;
};

inline constexpr char kRangeCaption[] = "Segment Range";
inline constexpr char kFromAfterTo[] = "Wrong segment range: \"From\" cannot be after \"To\".";
inline constexpr char kToBeforeFrom[] = "Wrong segment range: \"To\" cannot be before \"From\".";

/// "From" was committed.
SegmentRangeResult ApplyRangeFrom(const SegmentRangeInput& in);
/// "To" was committed.
SegmentRangeResult ApplyRangeTo(const SegmentRangeInput& in);
