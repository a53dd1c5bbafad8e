/*
 * Carries out the end-of-export dialog's actions on the exported sound file and tracks the three
 * long jobs that keep the dialog busy. Moves and renames go through MoveNoReplace, so no existing
 * file is overwritten. A CD write either burns the file directly or first converts it to a
 * temporary file in steps driven by Poll, then hands that file to the burn worker. Poll delivers
 * relayed worker messages, advances the conversion, and calls BurnEnded or VideoEnded once a
 * worker finishes. m_preparing, m_burning and m_exportingVideo together form IsBusy, which gates
 * every other action.
 */
#include "media/export/ExportEndController.h"

#include "audio/io/SoundFileReader.h"
#include "media/video/VideoSession.h"
#include "model/MessageBox.h"
#include "model/WriteTarget.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kCaption = "End of Export";
constexpr std::size_t kMaxNameBytes = 255;

// Renames without ever replacing an existing file; across file systems the file is copied and
// the original removed only after the copy is complete.
bool MoveNoReplace(const std::string& from, const std::string& to) {
    // One step that refuses a taken name: no file that appears meanwhile is ever replaced.
    if (RenameNoReplace(from, to))
        return true;
    // Only a cross-file-system failure (EXDEV) falls back to copying; any other rename error,
    // including a taken target name, is returned as failure.
    if (errno != EXDEV)
        return false;
    std::error_code ec;
    // copy_options::none makes copy_file fail on an existing target, so a file that appeared
    // meanwhile is kept; a partial copy is removed unless the failure was that the target already
    // existed.
    if (!std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec)) {
        if (ec != std::errc::file_exists)
            std::filesystem::remove(to, ec);
        return false;
    }
    // The source is removed only once the full copy exists; if it cannot be removed the copy is
    // dropped, so the file ends up in exactly one place.
    if (::unlink(from.c_str()) != 0) {
        std::filesystem::remove(to, ec);
        return false;
    }
    return true;
}

// equivalent compares the files themselves, so two spellings of one folder count as the same; any
// error, such as a missing target, counts as different.
bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

ExportEndController::ExportEndController(ExportEndSetup setup, ExportEndHooks hooks)
    : m_folder(std::move(setup.folder)), m_fileName(std::move(setup.fileName)),
      m_backgroundVideo(std::move(setup.backgroundVideo)), m_needsConversion(setup.needsConversion),
      m_burningDevice(setup.burningDevice), m_hooks(std::move(hooks)),
      m_burnJob(m_hooks.discWriters, m_status, m_relay) {
    // Trailing slashes are dropped so FilePath joins with a single "/"; size > 1 keeps a lone "/"
    // as the root.
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
    m_status.Set("Ready", 0.0);
}

ExportEndController::~ExportEndController() {
    // The relay is shut down before Join so a burn thread waiting for an answer can finish; the
    // temporary file is unlinked only after the workers are stopped.
    m_relay.Shutdown();
    m_burnJob.Join();
    m_videoJob.Cancel();
    m_videoJob.Join();
    m_prepare.Cancel();
    if (!m_temporaryPath.empty())
        ::unlink(m_temporaryPath.c_str());
    StopPlaying();
}

std::string ExportEndController::NameStem() const {
    const std::size_t dot = m_fileName.find_last_of('.');
    // A dot at index 0 counts as part of the name: ".wav" keeps ".wav" as its stem, "a.b.wav"
    // gives "a.b".
    return dot == std::string::npos || dot == 0 ? m_fileName : m_fileName.substr(0, dot);
}

std::string ExportEndController::StatusText() const {
    return m_status.Text();
}

double ExportEndController::Progress() const {
    // While a video exports, the bar follows the video job's fraction, clamped to 0..1; otherwise
    // it follows the CD status fraction.
    if (m_exportingVideo)
        return std::clamp(m_videoJob.Progress(), 0.0, 1.0);
    return m_status.Fraction();
}

void ExportEndController::StopPlaying() {
    if (!m_playing)
        return;
    if (m_hooks.player)
        m_hooks.player->Stop();
    m_playing = false;
    m_playText = "Play";
}

void ExportEndController::TogglePlay() {
    if (m_playing) {
        StopPlaying();
        return;
    }
    if (!m_hooks.player || !m_hooks.player->Play(FilePath())) {
        ShowMessage(kCaption, "Failed to play the file.", {}, MessageIcon::Exclamation);
        return;
    }
    m_playing = true;
    m_playText = "Stop";
    // The play timer's length is the file's duration in milliseconds, e.g. 3.5 s gives 3500.
    m_playMs = static_cast<std::int64_t>(SoundFileReader::GetFileSeconds(FilePath()) * 1000.0);
}

bool ExportEndController::MoveToFolder(const std::string& folder) {
    StopPlaying();
    std::string target = folder;
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    // Moving into the folder the file is already in is reported as success without touching the
    // file.
    if (SameFolder(target, m_folder)) {
        ShowMessage(kCaption, "File was moved successfully.");
        return true;
    }
    if (target.empty() || !MoveNoReplace(FilePath(), target + "/" + m_fileName)) {
        ShowMessage(kCaption, "Failed to move the sound file.",
                    "Please check if a file with the same name already exists in the target "
                    "folder.",
                    MessageIcon::Exclamation);
        return false;
    }
    m_folder = target;
    ShowMessage(kCaption, "File was moved successfully.");
    return true;
}

bool ExportEndController::Rename(const std::string& stem) {
    if (stem == NameStem())
        return true;
    // These checks keep the new name a single path component inside m_folder.
    if (stem.empty() || stem == "." || stem == ".." || stem.find('/') != std::string::npos ||
        stem.find('\0') != std::string::npos)
        return false;
    const std::size_t dot = m_fileName.find_last_of('.');
    // The old extension is kept: "take.wav" renamed to "final" becomes "final.wav"; a name with no
    // extension, or only a leading dot, gets none added.
    const std::string name =
        dot == std::string::npos || dot == 0 ? stem : stem + "." + m_fileName.substr(dot + 1);
    // Names longer than kMaxNameBytes (255) are refused before any rename is tried, and playback
    // is stopped only after all checks pass.
    if (name.size() > kMaxNameBytes)
        return false;
    StopPlaying();
    if (!MoveNoReplace(FilePath(), m_folder + "/" + name))
        return false;
    m_fileName = name;
    return true;
}

void ExportEndController::OpenFolder() {
    if (m_hooks.showInFolder)
        m_hooks.showInFolder(FilePath());
}

void ExportEndController::DeleteAndFinish() {
    StopPlaying();
    if (::unlink(FilePath().c_str()) == 0)
        ShowMessage(kCaption, "Sound file was deleted.");
    else
        ShowMessage(kCaption, "Failed to delete the sound file.", {}, MessageIcon::Exclamation);
}

void ExportEndController::WriteCd() {
    // A second press during preparation becomes a cancel question; a confirmed cancel ends the
    // conversion, which the next Poll treats as failed and closes the dialog.
    if (m_preparing) {
        const int answer =
            ShowMessage(kCaption, "Are you sure you want to cancel the burning process?", {},
                        MessageIcon::Question, MB_Yes | MB_Cancel);
        if (answer == MB_Yes)
            m_prepare.Cancel();
        return;
    }
    if (IsBusy())
        return;
    StopPlaying();
    m_preparing = true;
    m_temporaryPath.clear();
    // Without conversion the exported file is burned as it is; m_temporaryPath stays empty, so
    // BurnEnded deletes nothing.
    if (!m_needsConversion) {
        StartBurning(FilePath());
        return;
    }
    m_temporaryPath = m_folder + "/" + kCdTempFileName;
    m_status.Set("", 0.0);
    if (!m_prepare.Start(FilePath(), m_temporaryPath)) {
        // Poll sees the failed preparation and closes the dialog.
        return;
    }
    m_status.SetText(m_prepare.StatusText());
}

void ExportEndController::StartBurning(const std::string& path) {
    m_preparing = false;
    m_burning = true;
    m_status.Set("Ready", 0.0);
    // A refused start leaves m_burning false with m_preparing already cleared, so Poll never calls
    // BurnEnded for it.
    if (!m_burnJob.Start(path, m_burningDevice))
        m_burning = false;
}

void ExportEndController::BurnEnded() {
    m_burnJob.Join();
    // The temporary file goes whether the disc was written or not; a failure to remove it
    // changes nothing for the user.
    if (!m_temporaryPath.empty())
        ::unlink(m_temporaryPath.c_str());
    m_temporaryPath.clear();
    m_burning = false;
    m_status.Set("Ready", 0.0);
    if (m_hooks.viewStatus)
        m_hooks.viewStatus("CD-Burn completed.");
}

void ExportEndController::ExportVideo() {
    if (IsBusy())
        return;
    if (m_backgroundVideo.empty()) {
        ShowMessage(kCaption, "The session doesn't include a video.",
                    "To select a video into this session, please click \"Session\" on the top "
                    "toolbar.",
                    MessageIcon::Exclamation);
        return;
    }
    StopPlaying();
    m_videoOutput = ExportedVideoPath(m_backgroundVideo);
    if (!m_videoJob.StartExport(m_backgroundVideo, FilePath(), m_videoOutput))
        return;
    m_exportingVideo = true;
    m_status.Set("Exporting video...", 0.0);
}

void ExportEndController::VideoEnded() {
    m_videoJob.Join();
    m_exportingVideo = false;
    m_status.Set("Ready", 0.0);
    const TypeVideoPlayerError result = m_videoJob.Result();
    // A cancelled export ends silently; any other non-OK result is shown with its numeric code.
    if (result == kVideoCancelled)
        return;
    if (result != kVideoOk) {
        char headline[64];
        std::snprintf(headline, sizeof headline, "Failed to extract audio (code %d).", result);
        ShowMessage(kCaption, headline, {}, MessageIcon::Exclamation);
        return;
    }
    const int answer = ShowMessage(kCaption, "Video exported successfully.",
                                   "Click 'Show' to open the folder with the exported video file.",
                                   MessageIcon::Information, MB_OK | MB_Show);
    if (answer == MB_Show && m_hooks.showInFolder)
        m_hooks.showInFolder(m_videoOutput);
}

bool ExportEndController::RequestClose() {
    // While preparing, closing turns into the cancel question and is refused; the dialog closes
    // later, when Poll sees the cancelled conversion.
    if (m_preparing) {
        WriteCd(); // the cancel question
        return false;
    }
    if (IsBusy())
        return false;
    StopPlaying();
    return true;
}

bool ExportEndController::Poll() {
    m_relay.Deliver();
    if (m_preparing && !m_burning) {
        // Each Step converts at most kPrepareBlocksPerPoll blocks, so the UI thread gets control
        // back between timer ticks.
        switch (m_prepare.Step(kPrepareBlocksPerPoll)) {
        case CdPrepareJob::State::Running:
            m_status.SetText(m_prepare.StatusText());
            break;
        case CdPrepareJob::State::Done:
            m_status.SetText("");
            StartBurning(m_temporaryPath);
            break;
        default:
            // Failed or cancelled: nothing is written, the dialog closes.
            m_preparing = false;
            m_temporaryPath.clear();
            m_status.Set("", 0.0);
            // Returning true tells the dialog to close; the burn and video checks below are
            // skipped for this tick.
            return true;
        }
    }
    if (m_burning && m_burnJob.IsFinished())
        BurnEnded();
    if (m_exportingVideo && m_videoJob.IsFinished())
        VideoEnded();
    return false;
}
