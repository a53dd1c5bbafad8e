#pragma once
// The media-length query the studio and the command line tool install at start-up, so that
// segments measure their sound files with the engine's decoder.

#include "model/MediaLength.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

/// Measures files with SoundFileReader::GetFileSeconds and remembers the answer per path until
/// the file's size or modification time changes. Any thread.
class FileLengthQuery : public IMediaLengthQuery {
public:
    double FileSeconds(const std::string& path) override;

private:
    struct Entry {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        double seconds = 0.0;
    };
    std::mutex m_lock;
    std::map<std::string, Entry> m_cache;
};
