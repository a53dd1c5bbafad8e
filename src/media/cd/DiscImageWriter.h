#pragma once
// A disc writer that writes each "disc" as a raw CD-DA image file (the track's sectors as they
// would reach the disc) into a folder, for tests and dry runs. The drive's behaviour is
// scripted through a shared DiscImageDrive: writers, whether a blank disc is in, failing steps.

#include "media/cd/DiscWriter.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// The simulated drive, shared by every DiscImageWriter made for it; tests set it up on their
/// thread and read it after the writing thread has ended. Guarded by `lock` while writing runs.
struct DiscImageDrive {
    std::mutex lock;
    std::vector<DiscWriterInfo> writers{{"VARNU", "Image Writer", "image0"}};
    std::string folder; // images are written here as "disc-1.cdda", "disc-2.cdda", ...
    /// Answers of the next media checks (front first); once empty every check finds a blank
    /// disc.
    std::deque<DiscMediaCheck> mediaChecks;
    bool failOpen = false;
    bool failPrepare = false;
    bool failWrite = false;
    bool failEject = false;
    std::size_t writeChunkSectors = 75; // sectors per progress report (one second of sound)

    // What happened.
    std::vector<std::string> images;
    std::vector<DiscProgress> progress;
    std::string clientName;
    int opened = 0;
    int ejects = 0;
    int mediaCheckCount = 0;
};

/// The disc-image backend of IDiscWriter. One thread at a time.
class DiscImageWriter : public IDiscWriter {
public:
    explicit DiscImageWriter(std::shared_ptr<DiscImageDrive> drive);
    ~DiscImageWriter() override;

    /// A factory making writers for `drive`.
    static DiscWriterFactory Factory(std::shared_ptr<DiscImageDrive> drive);

    DiscListResult ListWriters(std::vector<DiscWriterInfo>& writers) override;
    DiscOpenResult OpenWriter(int index) override;
    bool SetClientName(const std::string& name) override;
    DiscMediaCheck CheckMedia() override;
    bool PrepareMedia() override;
    bool WriteAudioTrack(int fd, std::uint64_t bytes, const ProgressCallback& progress) override;
    bool ReleaseMedia() override;
    bool EjectMedia() override;
    void CloseWriter() override;

private:
    std::shared_ptr<DiscImageDrive> m_drive;
    bool m_open = false;
    bool m_prepared = false;
};
