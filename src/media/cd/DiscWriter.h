#pragma once
// The disc-writing service the audio-CD path needs: list the writers, take one, check for a blank
// writable CD, write one audio track in whole 2352-byte sectors with progress, release and eject.
// The studio uses the libburn backend (DiscWriterLibburn); tests and dry runs use the disc-image
// backend (DiscImageWriter).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Bytes of one CD audio sector: 588 stereo frames of 16-bit samples.
inline constexpr std::uint64_t kCdSectorBytes = 2352;

/// One writer as the options dialog lists it.
struct DiscWriterInfo {
    std::string vendorId;
    std::string productId;
    std::string volumeName; // a device name or path; may be empty
};

/// The writer's stage while it writes a track (numbers as the status rule uses them).
enum class DiscAction : int { Validating = 0, Preparing = 1, Writing = 2, Finishing = 3 };

/// One progress report of a running write.
struct DiscProgress {
    DiscAction action = DiscAction::Validating;
    std::int64_t sectorsDone = 0; // the last sector handed to the writer
    std::int64_t sectorCount = 0; // sectors of the whole track
};

enum class DiscListResult { Ok, ServiceFailed, ScanFailed };
enum class DiscOpenResult { Ok, ServiceFailed, NoSuchWriter, CannotOpen, CannotWriteAudio };
enum class DiscMediaCheck { Usable, NotUsable, CheckFailed };

/// One session with the disc-writing service. Each operation (a writer list, one disc) creates
/// its own object and drops it at the end. All calls come from one thread at a time (the options
/// dialog's UI thread or the CD writing thread); WriteAudioTrack calls `progress` on that same
/// thread.
class IDiscWriter {
public:
    using ProgressCallback = std::function<void(const DiscProgress&)>;

    virtual ~IDiscWriter() = default;

    /// The writers present, in the order their indexes refer to.
    virtual DiscListResult ListWriters(std::vector<DiscWriterInfo>& writers) = 0;
    /// Takes writer `index` of the list for exclusive use.
    virtual DiscOpenResult OpenWriter(int index) = 0;
    /// The program name the writer reports to the device.
    virtual bool SetClientName(const std::string& name) = 0;
    /// Whether a blank CD that takes audio tracks is in the opened writer.
    virtual DiscMediaCheck CheckMedia() = 0;
    /// Readies the disc in the opened writer for writing.
    virtual bool PrepareMedia() = 0;
    /// Writes one audio track (track-at-once) of `bytes` bytes, a whole number of sectors of
    /// 16-bit little-endian stereo 44100 Hz samples, read from `fd` at its current offset.
    /// Returns when the track is written or the write failed.
    virtual bool WriteAudioTrack(int fd, std::uint64_t bytes, const ProgressCallback& progress) = 0;
    /// Ends the writer's hold on the disc.
    virtual bool ReleaseMedia() = 0;
    /// Ejects the disc.
    virtual bool EjectMedia() = 0;
    /// Gives the writer up (also when a step before failed).
    virtual void CloseWriter() = 0;
};

/// Makes a fresh disc-writer session; the CD writing thread calls it once per disc.
using DiscWriterFactory = std::function<std::unique_ptr<IDiscWriter>()>;
