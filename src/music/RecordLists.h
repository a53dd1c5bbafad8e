#pragma once
// List encodings shared by the music records: plain lists of integers behind a "count"
// (16 bits, or 0xFFFF and 32 bits), and record lists behind an int32 count. Loading checks every
// count against the bytes left before anything is allocated.

#include "model/Archive.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace music_records {

/// Stores or loads a plain integer list (int16, int32 or byte elements) as count + elements.
template <typename T> void SerializeCountList(CArchive& ar, std::vector<T>& list) {
    static_assert(std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> ||
                  std::is_same_v<T, uint8_t>);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(list.size()));
    } else {
        const uint32_t n = ar.ReadCount();
        ar.RequireElements(n, sizeof(T));
        list.assign(n, T{});
    }
    for (T& value : list) {
        if constexpr (std::is_same_v<T, int16_t>)
            ar.Int16(value);
        else if constexpr (std::is_same_v<T, int32_t>)
            ar.Int32(value);
        else
            ar.Byte(value);
    }
}

/// Stores or loads a list of records as an int32 count + each record's Serialize. A loaded
/// count must be non-negative and backed by Record::kMinEncodedBytes per element.
template <typename Record> void SerializeRecordList(CArchive& ar, std::vector<Record>& list) {
    if (ar.IsStoring()) {
        ar.WriteInt32(static_cast<int32_t>(list.size()));
    } else {
        const uint32_t n = ar.ReadListCount(Record::kMinEncodedBytes);
        list.clear();
        list.resize(n);
    }
    for (Record& record : list)
        record.Serialize(ar);
}

} // namespace music_records
