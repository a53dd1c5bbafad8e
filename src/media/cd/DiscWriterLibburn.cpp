/*
 * Implements IDiscWriter over libburn. Scan fills a drive list under a lock shared by every object
 * in the process, and OpenWriter grabs one entry of that list. CheckMedia and PrepareMedia look at
 * the disc, and WriteAudioTrack builds a disc of one session and one track, then polls the drive
 * until it is idle. EjectMedia and CloseWriter give the drive back and free the list. ListWriters
 * frees the list at once unless a drive is held; otherwise the list lives until the drive is
 * released.
 */
#include "media/cd/DiscWriterLibburn.h"

#include <libburn/libburn.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace burn;

namespace {

constexpr int kProfileCdR = 0x09;
constexpr int kProfileCdRw = 0x0a;
// Each poll of a running write produces one progress report, so reports arrive about every 200 ms.
constexpr auto kStatusPoll = std::chrono::milliseconds(200);

// A single mutex for the whole process, so a scan and the forgetting and freeing of a list never
// overlap between DiscWriterLibburn objects.
std::mutex& ScanLock() {
    static std::mutex lock;
    return lock;
}

// burn_initialize runs only on the first call, through thread-safe static initialisation. Every
// later call returns that first result, so a failed initialisation is never retried.
bool Initialise() {
    static const bool ok = [] {
        if (burn_initialize() != 1)
            return false;
        // Messages stay in libburn's queue; the caller reports failures itself.
        burn_msgs_set_severities(const_cast<char*>("NEVER"), const_cast<char*>("NEVER"),
                                 const_cast<char*>("varnu : "));
        return true;
    }();
    return ok;
}

// The field need not be terminated: strnlen stops at `size`, then trailing spaces are cut, so a
// field "ABC     " becomes "ABC".
std::string Trimmed(const char* text, std::size_t size) {
    std::string s(text, strnlen(text, size));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

DiscAction ActionOf(burn_drive_status status) {
    switch (status) {
    case BURN_DRIVE_WRITING:
        return DiscAction::Writing;
    case BURN_DRIVE_WRITING_LEADOUT:
    case BURN_DRIVE_CLOSING_TRACK:
    case BURN_DRIVE_CLOSING_SESSION:
        return DiscAction::Finishing;
    default:
        return DiscAction::Preparing;
    }
}

} // namespace

DiscWriterLibburn::~DiscWriterLibburn() {
    CloseWriter();
}

DiscWriterFactory DiscWriterLibburn::Factory() {
    return []() -> std::unique_ptr<IDiscWriter> { return std::make_unique<DiscWriterLibburn>(); };
}

// A list kept from an earlier scan is reused. A result of 0 is retried every 10 ms until it turns
// positive or negative. A negative result clears the list, so FreeList has nothing to release.
DiscListResult DiscWriterLibburn::Scan() {
    if (m_infos)
        return DiscListResult::Ok;
    if (!Initialise())
        return DiscListResult::ServiceFailed;
    std::lock_guard<std::mutex> guard(ScanLock());
    int result = 0;
    while ((result = burn_drive_scan(&m_infos, &m_count)) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (result < 0) {
        m_infos = nullptr;
        m_count = 0;
        return DiscListResult::ScanFailed;
    }
    return DiscListResult::Ok;
}

// Every entry except `released` is forgotten before the array is freed, because the scan still
// holds those drives. The released drive was already given back by burn_drive_release.
void DiscWriterLibburn::FreeList(burn_drive* released) {
    if (!m_infos)
        return;
    std::lock_guard<std::mutex> guard(ScanLock());
    // Drives not taken are still locked by the scan until they are forgotten; a released drive
    // is done with already.
    for (unsigned i = 0; i < m_count; ++i)
        if (m_infos[i].drive != released)
            burn_drive_info_forget(&m_infos[i], 0);
    burn_drive_info_free(m_infos);
    m_infos = nullptr;
    m_count = 0;
}

DiscListResult DiscWriterLibburn::ListWriters(std::vector<DiscWriterInfo>& writers) {
    writers.clear();
    DiscListResult result = Scan();
    if (result != DiscListResult::Ok)
        return result;
    for (unsigned i = 0; i < m_count; ++i) {
        const burn_drive_info& info = m_infos[i];
        char address[BURN_DRIVE_ADR_LEN] = {};
        burn_drive_get_adr(const_cast<burn_drive_info*>(&info), address);
        writers.push_back({Trimmed(info.vendor, sizeof info.vendor),
                           Trimmed(info.product, sizeof info.product), address});
    }
    // With no drive held, the list is freed here, which ends the scan's hold on every drive. A
    // scan by another object needs that.
    if (!m_grabbed)
        FreeList(nullptr);
    return DiscListResult::Ok;
}

// Any earlier drive is given up first. Each failure path frees the list; after a successful grab
// the list stays until EjectMedia or CloseWriter.
DiscOpenResult DiscWriterLibburn::OpenWriter(int index) {
    CloseWriter();
    if (Scan() != DiscListResult::Ok)
        return DiscOpenResult::ServiceFailed;
    if (index < 0 || static_cast<unsigned>(index) >= m_count) {
        FreeList(nullptr);
        return DiscOpenResult::NoSuchWriter;
    }
    burn_drive_info& info = m_infos[index];
    if (burn_drive_grab(info.drive, 1) != 1) {
        FreeList(nullptr);
        return DiscOpenResult::CannotOpen;
    }
    m_drive = info.drive;
    m_grabbed = true;
    // Only the raw audio block type is checked, because WriteAudioTrack writes track-at-once with
    // BURN_BLOCK_RAW0.
    if (!(info.tao_block_types & BURN_BLOCK_RAW0)) {
        CloseWriter();
        return DiscOpenResult::CannotWriteAudio;
    }
    return DiscOpenResult::Ok;
}

bool DiscWriterLibburn::SetClientName(const std::string&) {
    // libburn has no client name to hand to the drive; the step only needs an open writer.
    return m_grabbed;
}

// The drive is re-assessed, then the loop waits up to 50 × 100 ms = 5 s while the disc reports
// unready. After that the disc must be blank and must carry one of the two profiles named above.
DiscMediaCheck DiscWriterLibburn::CheckMedia() {
    if (!m_grabbed)
        return DiscMediaCheck::CheckFailed;
    // A disc may have been inserted since the drive was taken.
    if (burn_drive_re_assess(m_drive, 0) != 1)
        return DiscMediaCheck::NotUsable;
    burn_disc_status status = BURN_DISC_UNREADY;
    for (int i = 0; i < 50 && (status = burn_disc_get_status(m_drive)) == BURN_DISC_UNREADY; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (status == BURN_DISC_UNGRABBED)
        return DiscMediaCheck::CheckFailed;
    if (status != BURN_DISC_BLANK)
        return DiscMediaCheck::NotUsable;
    int profile = 0;
    char name[80] = {};
    if (burn_disc_get_profile(m_drive, &profile, name) != 1)
        return DiscMediaCheck::NotUsable;
    return profile == kProfileCdR || profile == kProfileCdRw ? DiscMediaCheck::Usable
                                                             : DiscMediaCheck::NotUsable;
}

bool DiscWriterLibburn::PrepareMedia() {
    return m_grabbed && burn_disc_get_status(m_drive) == BURN_DISC_BLANK;
}

// The length must be whole sectors: 2352 × 300 = 705600 bytes passes, and 705601 is refused before
// anything is created.
bool DiscWriterLibburn::WriteAudioTrack(int fd, std::uint64_t bytes,
                                        const ProgressCallback& progress) {
    if (!m_grabbed || bytes == 0 || bytes % kCdSectorBytes != 0)
        return false;
    // The source closes the descriptor it is given; the caller keeps its own.
    int ownFd = ::dup(fd);
    if (ownFd < 0)
        return false;
    burn_source* source = burn_fd_source_new(ownFd, -1, static_cast<off_t>(bytes));
    if (!source) {
        ::close(ownFd);
        return false;
    }
    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_track* track = burn_track_create();
    burn_write_opts* opts = burn_write_opts_new(m_drive);
    // If any of the four objects is missing, the later steps are skipped, but the frees below
    // still run; each free checks its own pointer.
    bool ok = disc && session && track && opts;
    if (ok) {
        burn_disc_add_session(disc, session, BURN_POS_END);
        // Whole sectors only: nothing to pad. WAV samples are little-endian as the disc wants.
        burn_track_define_data(track, 0, 0, 0, BURN_AUDIO);
        burn_track_set_byte_swap(track, 0);
        ok = burn_track_set_source(track, source) == BURN_SOURCE_OK &&
             burn_session_add_track(session, track, BURN_POS_END) == 1;
    }
    if (ok) {
        burn_write_opts_set_write_type(opts, BURN_WRITE_TAO, BURN_BLOCK_RAW0);
        burn_write_opts_set_underrun_proof(opts, 1);
        burn_write_opts_set_simulate(opts, 0);
        // libburn writes into this buffer unconditionally: it must exist.
        char reasons[BURN_REASONS_LEN] = {};
        ok = burn_precheck_write(opts, disc, reasons, 1) > 0;
    }
    if (ok) {
        burn_disc_write(opts, disc);
        // The loop below stops at the first IDLE status, so the spawning phase is waited out
        // before polling starts.
        while (burn_drive_get_status(m_drive, nullptr) == BURN_DRIVE_SPAWNING)
            std::this_thread::sleep_for(kStatusPoll);
        burn_progress p{};
        burn_drive_status status;
        while ((status = burn_drive_get_status(m_drive, &p)) != BURN_DRIVE_IDLE) {
            if (progress)
                progress({ActionOf(status), p.sector, p.sectors});
            std::this_thread::sleep_for(kStatusPoll);
        }
        // Only a write that went well gets a closing report with every sector done; for example,
        // 705600 bytes gives 300 of 300.
        ok = burn_drive_wrote_well(m_drive) == 1;
        if (ok && progress) {
            const auto sectors = static_cast<std::int64_t>(bytes / kCdSectorBytes);
            progress({DiscAction::Finishing, sectors, sectors});
        }
    }
    if (opts)
        burn_write_opts_free(opts);
    if (track)
        burn_track_free(track);
    if (session)
        burn_session_free(session);
    if (disc)
        burn_disc_free(disc);
    burn_source_free(source);
    return ok;
}

bool DiscWriterLibburn::ReleaseMedia() {
    return m_grabbed;
}

// The 1 passed to burn_drive_release ejects; CloseWriter passes 0. The drive is kept in a local
// because FreeList must skip it after m_drive is cleared.
bool DiscWriterLibburn::EjectMedia() {
    if (!m_grabbed)
        return false;
    burn_drive* drive = m_drive;
    burn_drive_release(drive, 1);
    m_grabbed = false;
    m_drive = nullptr;
    FreeList(drive);
    return true;
}

// Works at any stage and when called twice: with nothing grabbed it only frees a list that is
// still held.
void DiscWriterLibburn::CloseWriter() {
    burn_drive* released = nullptr;
    if (m_grabbed) {
        burn_drive_release(m_drive, 0);
        released = m_drive;
        m_grabbed = false;
    }
    m_drive = nullptr;
    FreeList(released);
}
