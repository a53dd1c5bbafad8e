/*
 * Implements IDiscWriter without hardware. Each writer shares a DiscImageDrive whose writer list,
 * scripted media answers and failure flags decide results, and whose counters, progress log and
 * image list record what happened. The drive's mutex guards that shared state, while m_open and
 * m_prepared belong to each writer. WriteAudioTrack copies the track into a numbered .cdda file in
 * the drive's folder.
 */
#include "media/cd/DiscImageWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

DiscImageWriter::DiscImageWriter(std::shared_ptr<DiscImageDrive> drive)
    : m_drive(std::move(drive)) {}

DiscImageWriter::~DiscImageWriter() {
    CloseWriter();
}

DiscWriterFactory DiscImageWriter::Factory(std::shared_ptr<DiscImageDrive> drive) {
    // Each call makes a new writer over the same drive, so counters and images accumulate across
    // burns.
    return [drive]() -> std::unique_ptr<IDiscWriter> {
        return std::make_unique<DiscImageWriter>(drive);
    };
}

DiscListResult DiscImageWriter::ListWriters(std::vector<DiscWriterInfo>& writers) {
    std::lock_guard<std::mutex> guard(m_drive->lock);
    writers = m_drive->writers;
    return DiscListResult::Ok;
}

DiscOpenResult DiscImageWriter::OpenWriter(int index) {
    std::lock_guard<std::mutex> guard(m_drive->lock);
    if (index < 0 || index >= static_cast<int>(m_drive->writers.size()))
        return DiscOpenResult::NoSuchWriter;
    if (m_drive->failOpen)
        return DiscOpenResult::CannotOpen;
    m_open = true;
    ++m_drive->opened;
    return DiscOpenResult::Ok;
}

bool DiscImageWriter::SetClientName(const std::string& name) {
    std::lock_guard<std::mutex> guard(m_drive->lock);
    m_drive->clientName = name;
    return m_open;
}

DiscMediaCheck DiscImageWriter::CheckMedia() {
    std::lock_guard<std::mutex> guard(m_drive->lock);
    ++m_drive->mediaCheckCount;
    if (!m_open)
        return DiscMediaCheck::CheckFailed;
    if (m_drive->mediaChecks.empty())
        return DiscMediaCheck::Usable;
    // Scripted answers are used in order, one per check; once they run out every check reports
    // usable.
    DiscMediaCheck answer = m_drive->mediaChecks.front();
    m_drive->mediaChecks.pop_front();
    return answer;
}

bool DiscImageWriter::PrepareMedia() {
    std::lock_guard<std::mutex> guard(m_drive->lock);
    m_prepared = m_open && !m_drive->failPrepare;
    return m_prepared;
}

bool DiscImageWriter::WriteAudioTrack(int fd, std::uint64_t bytes,
                                      const ProgressCallback& progress) {
    std::string path;
    std::size_t chunkSectors = 75;
    {
        std::lock_guard<std::mutex> guard(m_drive->lock);
        if (!m_prepared || m_drive->failWrite || bytes == 0 || bytes % kCdSectorBytes != 0)
            return false;
        // Images are numbered from the count already stored. Example: the third successful write
        // goes to disc-3.cdda.
        path = m_drive->folder + "/disc-" + std::to_string(m_drive->images.size() + 1) + ".cdda";
        // A chunk size of zero falls back to one sector per read.
        chunkSectors = m_drive->writeChunkSectors > 0 ? m_drive->writeChunkSectors : 1;
    }
    const std::int64_t sectors = static_cast<std::int64_t>(bytes / kCdSectorBytes);
    // Each report is logged in the drive under its lock, then passed to the caller's callback
    // outside it.
    auto report = [&](DiscAction action, std::int64_t done) {
        DiscProgress p{action, done, sectors};
        {
            std::lock_guard<std::mutex> guard(m_drive->lock);
            m_drive->progress.push_back(p);
        }
        if (progress)
            progress(p);
    };

    int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return false;
    report(DiscAction::Preparing, 0);
    std::vector<char> buffer(chunkSectors * kCdSectorBytes);
    std::uint64_t left = bytes;
    std::int64_t done = 0;
    bool ok = true;
    // Example: 200 sectors with a chunk size of 75 reads 75, 75, then 50 sectors, reporting 75,
    // 150 and 200 done.
    while (ok && left > 0) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        std::size_t got = 0;
        while (got < want) {
            ssize_t n = ::read(fd, buffer.data() + got, want - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        // A source shorter than promised cannot fill the track.
        if (got < want || ::write(out, buffer.data(), got) != static_cast<ssize_t>(got)) {
            ok = false;
            break;
        }
        left -= got;
        done += static_cast<std::int64_t>(got / kCdSectorBytes);
        report(DiscAction::Writing, done);
    }
    // A failed close also fails the write. On any failure the partial image is removed and not
    // recorded.
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        std::remove(path.c_str());
        return false;
    }
    // Finishing is reported only once the image is complete, with done equal to the total.
    report(DiscAction::Finishing, sectors);
    std::lock_guard<std::mutex> guard(m_drive->lock);
    m_drive->images.push_back(path);
    return true;
}

bool DiscImageWriter::ReleaseMedia() {
    m_prepared = false;
    return m_open;
}

bool DiscImageWriter::EjectMedia() {
    std::lock_guard<std::mutex> guard(m_drive->lock);
    if (!m_open || m_drive->failEject)
        return false;
    ++m_drive->ejects;
    return true;
}

void DiscImageWriter::CloseWriter() {
    // Closing also drops preparation, so a later write needs OpenWriter and PrepareMedia again.
    m_open = false;
    m_prepared = false;
}
