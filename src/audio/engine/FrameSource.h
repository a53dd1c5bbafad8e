#pragma once
// What the export loop needs from a renderer: blocks of interleaved stereo float frames pulled
// on the caller's thread, and the number of frames the whole render will deliver.

#include <cstdint>

class IFrameSource {
public:
    virtual ~IFrameSource() = default;
    /// Renders up to `maxFrames` frames into `buffer`; 0 when the render has ended.
    virtual unsigned PullFrames(float* buffer, unsigned maxFrames) = 0;
    virtual std::uint64_t GetTotalFrames() const = 0;
    /// A promise that every later PullFrames asks for exactly `frames` frames, made before the
    /// first one: the source may then prepare the next blocks while the consumer handles the
    /// last. The frames delivered are the same either way.
    virtual void SetBlockFrames(unsigned frames) { (void)frames; }
};
