/*
 * Holds one session and moves it between memory and disk. Opening reads the file with
 * ReadWholeFile, then LoadSessionData checks the header and runs Serialize, which reads the
 * tracks, graphs and notes. Saving runs Serialize into bytes and hands them to
 * WriteFileAtomically. A failed load always ends in freshly reset session data, and OpenSession
 * and SaveSession turn failures into messages.
 */
#include "model/VarnuDoc.h"

#include "model/Archive.h"
#include "model/MessageBox.h"
#include "model/Random.h"
#include "model/WriteTarget.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// That is 1 << 30 bytes, the most OpenSession lets ReadWholeFile read.
constexpr size_t kMaxSessionFileBytes = size_t(1) << 30;
const char* const kCaption = "Session File";
const char* const kTooLarge = "the session is too large to open";
} // namespace

CVarnuDoc::CVarnuDoc() {
    // The properties are bound to the document's own graphs before the first reset, which binds
    // them again.
    m_brainwaves.SetGraph(&m_entrainmentGraph);
    m_bilateral.SetGraph(&m_bilateralGraph);
    ResetSessionData();
    m_sessionSeconds = 0; // placeholder until the first real new session
}

void CVarnuDoc::ResetSessionData() {
    // Only the content is reset; the path and modified flag are left to the caller.
    m_sessionSeconds = kNewSessionSeconds;
    m_tracks.ResetTracks();
    m_notes.clear();
    m_backgroundVideo.clear();
    m_fileVersion = 0;
    m_volumeGraph.SetFlat(0.5);
    m_brainwaves.SetGraph(&m_entrainmentGraph);
    m_entrainmentGraph.SetFlat(kNewEntrainmentLevel);
    m_bilateral.SetGraph(&m_bilateralGraph);
    m_bilateralGraph.SetFlat(kNewBilateralLevel);
}

void CVarnuDoc::NewSession() {
    RandomReseedFromTime();
    ResetSessionData();
    m_path.clear();
    m_modified = false;
}

std::string CVarnuDoc::GetTitle() const {
    if (m_path.empty())
        return "Untitled";
    size_t slash = m_path.find_last_of('/');
    // Only the part after the last '/' is shown: dir/a.vsx gives a.vsx.
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

std::string CVarnuDoc::WithSessionExtension(const std::string& path) {
    // A path that contains ".vsx" anywhere is kept as it is; my/session becomes my/session.vsx.
    if (path.find(".vsx") == std::string::npos)
        return path + ".vsx";
    return path;
}

void CVarnuDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The header comes first, then length, tracks, the three graphs, notes and background
        // video, in the order the reading branch expects for current files.
        ar.WriteInt32(kMagic);
        ar.WriteInt32(kFileVersion);
        ar.WriteInt32(m_sessionSeconds);
        m_tracks.Serialize(ar);
        m_entrainmentGraph.Serialize(ar);
        m_bilateralGraph.Serialize(ar);
        m_volumeGraph.Serialize(ar);
        ar.WriteString(m_notes);
        ar.WriteString(m_backgroundVideo);
        m_fileVersion = kFileVersion;
        return;
    }

    // The header has been checked by LoadFromBytes; the archive carries the file version.
    int version = ar.FileVersion();
    m_fileVersion = version;
    m_sessionSeconds = ar.ReadInt32();
    // Outside the lengths the studio can set, the file is damaged (and would render for days).
    if (m_sessionSeconds < kMinSessionSeconds || m_sessionSeconds > kMaxSessionSeconds)
        throw CArchiveException("invalid session length");
    // The archive is given the session length and sample rate before any track is read.
    ar.SetMediaContext(m_sessionSeconds, m_sampleRate);
    if (version < 6000) {
        // Files before 6000 carry a list here with a string and 16 bytes per entry; it is read and
        // dropped.
        uint32_t n = ar.ReadListCount(17);
        for (uint32_t i = 0; i < n; ++i) {
            ar.ReadString();
            ar.Skip(16);
        }
    }
    m_tracks.Serialize(ar);
    if (version < 6000) {
        for (int k = 0; k < 2; ++k) {
            ar.Skip(4);
            uint32_t n = ar.ReadListCount(16);
            // The count is widened before the multiply, so a large count cannot wrap the byte
            // length.
            ar.Skip(static_cast<size_t>(n) * 16);
        }
    }
    m_entrainmentGraph.Serialize(ar);
    m_bilateralGraph.Serialize(ar);
    m_volumeGraph.Serialize(ar);
    m_notes = ar.ReadString();
    // Only from version 6040 on does the file hold a background video path.
    m_backgroundVideo = version >= 6040 ? ar.ReadString() : std::string();
    // Segments are fitted to the loaded session length, and from here on the document counts as
    // the current version, as after a store.
    m_tracks.FitAllToMedia(m_sessionSeconds);
    m_fileVersion = kFileVersion;
}

CVarnuDoc::LoadResult CVarnuDoc::LoadFromBytes(std::vector<uint8_t> bytes, std::string* error) {
    m_path.clear();
    m_modified = false;
    return LoadSessionData(std::move(bytes), error);
}

CVarnuDoc::LoadResult CVarnuDoc::RestoreFromBytes(std::vector<uint8_t> bytes, std::string* error) {
    // Unlike LoadFromBytes, this keeps the path and modified flag as they are.
    return LoadSessionData(std::move(bytes), error);
}

CVarnuDoc::LoadResult CVarnuDoc::LoadSessionData(std::vector<uint8_t> bytes, std::string* error) {
    // The reset before reading and the one in fail make every failed load leave a fresh session,
    // not part of a file.
    ResetSessionData();
    CArchive ar(std::move(bytes));
    auto fail = [&](LoadResult r, const char* what) {
        if (error)
            *error = what;
        ResetSessionData();
        return r;
    };
    try {
        int32_t magic = ar.ReadInt32();
        if (magic != kMagic)
            return fail(LoadResult::InvalidFile, "Invalid Varnu file.");
        int32_t version = ar.ReadInt32();
        if (version > kFileVersion)
            return fail(LoadResult::NewerVersion,
                        "Varnu software is older than the Varnu session file.");
        // Versions 400 and 6010 count as too old, while 5999 and 6027 pass this check.
        if (version < 500 || (version >= 6000 && version <= 6026))
            return fail(LoadResult::TooOld, "The version of the session file is too old.");
        ar.SetFileVersion(version);
        Serialize(ar);
    } catch (const CArchiveException& e) {
        if (error)
            *error = e.what();
        ResetSessionData();
        // Damaged passes on the archive's own message in error; exceptions of other types are not
        // caught here.
        return LoadResult::Damaged;
    } catch (const std::bad_alloc&) {
        // A file of valid counts can describe more than this machine can hold.
        ResetSessionData();
        if (error)
            *error = kTooLarge;
        return LoadResult::TooLarge;
    }
    return LoadResult::Ok;
}

std::vector<uint8_t> CVarnuDoc::StoreToBytes() {
    CArchive ar;
    Serialize(ar);
    return ar.TakeBytes();
}

bool CVarnuDoc::OpenSession(const std::string& path) {
    RandomReseedFromTime();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, kMaxSessionFileBytes, &error)) {
        // A file that cannot be read leaves a new session behind before the message is shown.
        NewSession();
        ShowMessage(kCaption, "Cannot open the session file.", error, MessageIcon::Exclamation);
        return false;
    }
    LoadResult result = LoadFromBytes(std::move(bytes), &error);
    switch (result) {
    case LoadResult::Ok:
        m_path = path;
        m_modified = false;
        return true;
    case LoadResult::InvalidFile:
        ShowMessage(kCaption, "Invalid Varnu file.", {}, MessageIcon::Exclamation);
        break;
    case LoadResult::NewerVersion:
        ShowMessage(kCaption, "Varnu software is older than the Varnu session file.", {},
                    MessageIcon::Exclamation);
        break;
    case LoadResult::TooOld:
        ShowMessage(kCaption, "The version of the session file is too old.",
                    "You can still use this session file with the old Varnu software.",
                    MessageIcon::Exclamation);
        break;
    case LoadResult::TooLarge:
        ShowMessage(kCaption, "The session is too large to open.",
                    "There is not enough memory to load this session file.",
                    MessageIcon::Exclamation);
        break;
    // Damaged and any other result end here, the only message that shows the archive's error text.
    default:
        ShowMessage(kCaption, "The session file is damaged or incomplete.",
                    "The session could not be read: " + error + ".", MessageIcon::Stop);
        break;
    }
    m_path.clear();
    m_modified = false;
    return false;
}

bool CVarnuDoc::SaveSession(const std::string& path) {
    std::string target = WithSessionExtension(path);
    std::vector<uint8_t> bytes = StoreToBytes();
    std::string error;
    if (!WriteFileAtomically(target, bytes, &error)) {
        ShowMessage(kCaption, "Failed to save the session file.", error, MessageIcon::Stop);
        return false;
    }
    // The stored path carries the extension; on failure the path and flag stay as they were.
    m_path = target;
    m_modified = false;
    return true;
}

bool CVarnuDoc::SaveModifiedPrompt(const std::function<bool()>& save) {
    if (!m_modified)
        return true;
    int answer =
        ShowMessage("Session", "The session was modified. Do you want to save the changes?", {},
                    MessageIcon::Question, MB_Yes | MB_No | MB_Cancel);
    if (answer == MB_Cancel)
        return false;
    // Cancel is the only answer that stops the caller; Yes runs save when one is given.
    if (answer == MB_Yes && save)
        save();
    return true;
}

bool CVarnuDoc::SetSessionLength(int seconds) {
    if (!m_backgroundVideo.empty()) {
        ShowMessage("Session", "The session length is set by the length of the background video.",
                    {}, MessageIcon::Information);
        return false;
    }
    // A length below the minimum is raised to it, and every segment is fitted to the new length.
    if (seconds < kMinSessionSeconds)
        seconds = kMinSessionSeconds;
    m_sessionSeconds = seconds;
    m_modified = true;
    m_tracks.FitAllToMedia(m_sessionSeconds);
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes,
                   std::string* error) {
    // Opened without waiting, so that a FIFO or a device is refused instead of blocking.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A failed open reports errno and a directory reports EISDIR. Anything else that is not a
        // regular file gets the fixed text, including a failed fstat, which leaves the zeroed
        // stat.
        const int err = fd < 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = err ? std::strerror(err) : "not a regular file";
        return false;
    }
    // On success fdopen takes over the descriptor and fclose closes it; on failure the descriptor
    // is still ours to close.
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        if (error)
            *error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    bytes.clear();
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // The check comes before each append, so bytes never holds more than maxBytes, and a file
        // of exactly maxBytes is read whole.
        if (bytes.size() + got > maxBytes) {
            std::fclose(f);
            if (error)
                *error = "the file is too large";
            return false;
        }
        try {
            bytes.insert(bytes.end(), buffer, buffer + got);
        } catch (const std::bad_alloc&) {
            std::fclose(f);
            // bytes is emptied, so the caller never receives part of the file.
            bytes = {};
            if (error)
                *error = kTooLarge;
            return false;
        }
    }
    // fread returns 0 both at the end and on an error; ferror tells the two apart.
    bool ok = !std::ferror(f);
    if (!ok && error)
        *error = std::strerror(errno);
    std::fclose(f);
    return ok;
}

bool WriteFileAtomically(const std::string& requestedPath, const std::vector<uint8_t>& bytes,
                         std::string* error) {
    // Saving over a link saves into the file it points to; the link stays.
    const std::string path = FinalWriteTarget(requestedPath);
    // A short hidden name beside the target: a name near the 255-byte limit still gets a
    // temporary name that fits.
    const std::size_t slash = path.find_last_of('/');
    std::string temp =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".vsx-XXXXXX";
    // mkstemp replaces the XXXXXX with a unique name and creates that file itself, so no existing
    // file is taken over.
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    // fail closes and deletes the temporary file and leaves the target untouched.
    auto fail = [&](int err) {
        if (error)
            *error = std::strerror(err);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    // Keep the permissions of the file being replaced; new files get the usual 0666 & ~umask.
    ::fchmod(fd, ModeForReplacement(path));
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop resumes at done and retries a call that
    // was interrupted.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        done += static_cast<size_t>(n);
    }
    // The data is forced to disk before the rename, so the renamed file's contents have already
    // been written.
    if (::fsync(fd) != 0)
        return fail(errno);
    // fail is not used here, since it would close the descriptor a second time.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        if (error)
            *error = std::strerror(err);
        return false;
    }
    // rename within the target's directory swaps the new file in at once, and readers see either
    // the old file or the new one.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        if (error)
            *error = std::strerror(err);
        return false;
    }
    return true;
}
