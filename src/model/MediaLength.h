#pragma once
// Length of a sound file in seconds, as the segments need it for their media length. The audio
// engine installs the real decoder-backed query at start-up; until then every file measures 0.

#include <string>

class IMediaLengthQuery {
public:
    virtual ~IMediaLengthQuery() = default;
    /// Seconds of sound in the file; 0 when it cannot be opened.
    virtual double FileSeconds(const std::string& path) = 0;
};

/// Installs the query (not owned; nullptr removes it). UI thread.
void SetMediaLengthQuery(IMediaLengthQuery* query);
/// Length of the file in seconds, 0 for an empty path, an unreadable file or no query.
double GetFileSeconds(const std::string& path);
