#pragma once
// The end-of-export dialog without its window: the new sound file's name and folder, playing,
// moving, renaming, deleting it, opening its folder, and the two long actions — writing it to an
// audio CD (conversion in steps on the UI thread, writing on a worker thread) and laying it
// under the background video (worker thread). The dialog calls the actions on its UI thread and
// Poll from a timer (about every 100 ms, more often while a conversion runs); labels, status line
// and progress bar read the state afterwards.

#include "media/cd/CdBurnJob.h"
#include "media/cd/CdBurnStatus.h"
#include "media/cd/CdPrepareJob.h"
#include "media/cd/DiscWriter.h"
#include "media/export/MessageRelay.h"
#include "media/video/VideoJob.h"

#include <cstdint>
#include <functional>
#include <string>

/// Plays the sound file for "Play file" (the studio's SoundFilePlayer on the output device).
class IExportEndPlayer {
public:
    virtual ~IExportEndPlayer() = default;
    /// Starts playing `path` from its start; false when it cannot be played.
    virtual bool Play(const std::string& path) = 0;
    virtual void Stop() = 0;
};

/// What the dialog is given.
struct ExportEndSetup {
    std::string folder;          // without a trailing "/"
    std::string fileName;        // with its extension
    std::string backgroundVideo; // the session's video, empty when none
    bool needsConversion = true; // see CdNeedsConversion
    int burningDevice = 0;       // the writer index from the audio options
};

/// The world outside the dialog; every member may be left empty.
struct ExportEndHooks {
    DiscWriterFactory discWriters;
    IExportEndPlayer* player = nullptr;
    /// Shows `path` in the system's file manager.
    std::function<void(const std::string& path)> showInFolder;
    /// Sets the main window's status text.
    std::function<void(const std::string& text)> viewStatus;
};

class ExportEndController {
public:
    /// Blocks converted per Poll while a CD file is prepared (5000 frames each).
    static constexpr unsigned kPrepareBlocksPerPoll = 20;

    ExportEndController(ExportEndSetup setup, ExportEndHooks hooks);
    /// Answers a waiting question of the CD thread with Cancel and waits for the workers.
    ~ExportEndController();
    ExportEndController(const ExportEndController&) = delete;
    ExportEndController& operator=(const ExportEndController&) = delete;

    const std::string& Folder() const { return m_folder; }
    const std::string& FileName() const { return m_fileName; }
    /// The name without its extension, as the name field shows it.
    std::string NameStem() const;
    std::string FilePath() const { return m_folder + "/" + m_fileName; }
    /// The status line ("Ready" when idle).
    std::string StatusText() const;
    /// The progress bar, 0..1.
    double Progress() const;
    /// False while a CD is prepared or written or a video exported: every control but the
    /// status line and the progress bar is disabled, and the dialog cannot be closed.
    bool ControlsEnabled() const { return !IsBusy(); }
    bool IsBusy() const { return m_preparing || m_burning || m_exportingVideo; }
    bool IsPreparing() const { return m_preparing; }
    bool IsBurning() const { return m_burning; }
    bool IsExportingVideo() const { return m_exportingVideo; }
    /// "Play file" at first, "Stop" while playing, "Play" after a stop.
    const std::string& PlayButtonText() const { return m_playText; }
    bool IsPlaying() const { return m_playing; }
    /// How long after starting the play timer must stop it (the file's length in ms).
    std::int64_t PlayTimerMs() const { return m_playMs; }
    /// Path of the video being or last exported.
    const std::string& VideoOutputPath() const { return m_videoOutput; }

    /// "Play file": plays, or stops when playing. Failure: "Failed to play the file.".
    void TogglePlay();
    /// The play timer ran out: stops playing.
    void OnPlayTimer() { StopPlaying(); }
    /// "Move to folder": moves the file into `folder` (never over an existing file) and tells
    /// the user how it went. Returns whether it moved.
    bool MoveToFolder(const std::string& folder);
    /// The name field's Enter: renames the file to `stem` + "." + its old extension when the
    /// name differs. A name with "/" or NUL, "." or "..", an empty name or one taken by another
    /// file is refused (false; the field should show NameStem() again).
    bool Rename(const std::string& stem);
    /// "Open the containing folder".
    void OpenFolder();
    /// "Delete the sound file and finish": deletes and tells the user; the dialog then closes.
    void DeleteAndFinish();
    /// "Finish - I'll handle the sound file later": stops playing; the dialog then closes.
    void Finish() { StopPlaying(); }
    /// "Write the sound file to an Audio-CD" (while preparing: asks to cancel).
    void WriteCd();
    /// "Export video".
    void ExportVideo();
    /// Stops a running video export; its partial file is removed.
    void CancelVideoExport() { m_videoJob.Cancel(); }
    /// The dialog's close button: true when it may close now. While preparing it asks whether
    /// to cancel (the conversion then ends and Poll asks to close).
    bool RequestClose();

    /// The dialog's timer: relays the CD thread's messages, converts the next blocks, notices
    /// the ends of the worker jobs. Returns true when the dialog must close (the CD file could
    /// not be prepared).
    bool Poll();

private:
    void StopPlaying();
    void StartBurning(const std::string& path);
    void BurnEnded();
    void VideoEnded();

    std::string m_folder;
    std::string m_fileName;
    std::string m_backgroundVideo;
    bool m_needsConversion;
    int m_burningDevice;
    ExportEndHooks m_hooks;

    bool m_playing = false;
    std::string m_playText = "Play file";
    std::int64_t m_playMs = 0;

    bool m_preparing = false;
    bool m_burning = false;
    bool m_exportingVideo = false;
    std::string m_temporaryPath;
    std::string m_videoOutput;
    CdPrepareJob m_prepare;
    CdBurnStatus m_status;
    MessageRelay m_relay;
    CdBurnJob m_burnJob;
    VideoJob m_videoJob;
};
