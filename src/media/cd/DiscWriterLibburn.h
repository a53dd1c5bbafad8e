#pragma once
// The disc writer over libburn: the system's optical drives, track-at-once audio writing of one
// track and eject. libburn is initialised once per process and never shut down, so that writer
// lists and writes may follow each other in any order.

#include "media/cd/DiscWriter.h"

namespace burn {
struct burn_drive_info;
struct burn_drive;
} // namespace burn

/// The libburn backend of IDiscWriter. One thread at a time per object; a scan refuses to run
/// while another object holds a drive (libburn's rule), which shows as a failed list.
class DiscWriterLibburn : public IDiscWriter {
public:
    DiscWriterLibburn() = default;
    ~DiscWriterLibburn() override;
    DiscWriterLibburn(const DiscWriterLibburn&) = delete;
    DiscWriterLibburn& operator=(const DiscWriterLibburn&) = delete;

    /// A factory making libburn writers.
    static DiscWriterFactory Factory();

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
    DiscListResult Scan();
    /// Frees the scan's list; `released` is a drive already given back.
    void FreeList(burn::burn_drive* released);

    burn::burn_drive_info* m_infos = nullptr;
    unsigned m_count = 0;
    burn::burn_drive* m_drive = nullptr; // the grabbed drive, nullptr when none
    bool m_grabbed = false;
};
