#pragma once
// The sound editor without its window: one sound file held in memory as 16-bit stereo frames,
// loaded and saved with a cancellable progress report, edited by cut, copy, paste, insert
// silence, level and recording into it, with a one-step undo that toggles the last cut or
// paste, and the trim mode that lets a caller choose a part of a file. Size limits and
// failures are told through the message box with the editor's own texts. UI thread only.

#include "audio/device/AudioOptions.h"
#include "media/editor/EditorFileEntry.h"
#include "media/editor/SampleBuffer.h"

#include <cstdint>
#include <functional>
#include <string>

/// Told the stage ("Loading file", "Saving file") and the part done (0..1); returns false to
/// cancel. Called every 100 000 frames and at the end.
using EditorProgress = std::function<bool(const std::string& stage, double fraction)>;

/// Block sizes; the defaults are the editor's, tests use small ones.
struct SoundEditorLimits {
    std::uint32_t clipboardBytes = 0x6500000;
    /// 0: the main block follows the reservation rule (see MainBlockBytes).
    std::uint32_t mainBytes = 0;
};

class CSoundEditor {
public:
    enum UndoKind : int { UndoNone = 0, UndoCut = 1, UndoPaste = 2, UndoSilence = 3 };

    static constexpr std::uint32_t kMainBlockLargest = 0x28000000;
    static constexpr std::uint32_t kMainBlockSmallest = 0x64FFFFF;
    static constexpr std::uint32_t kProgressFrames = 100000;
    static constexpr std::uint32_t kSaveChunkFrames = 2000;
    static constexpr const char* kCaption = "Sound Editor";
    static constexpr const char* kTrimCaption = "Trim the Sound File";
    static constexpr const char* kHelpTopic = "EditingSoundFiles";
    static constexpr const char* kRecordingName = "$$$varnu_editor_tmp_recording$$$";

    explicit CSoundEditor(const AudioOptions& options, SoundEditorLimits limits = {});

    /// Opening: reserves the two blocks ("Failed to allocate memory for the editor." and false
    /// when that fails), remembers the trim request and loads `path` when it is not empty.
    bool OpenEditor(const std::string& path, bool trim = false, double trimStart = 0.0,
                    double trimEnd = 0.0);
    /// "Sound Editor", or "Trim the Sound File" in trim mode.
    const char* Caption() const { return m_trim ? kTrimCaption : kCaption; }

    void SetProgress(EditorProgress progress) { m_progress = std::move(progress); }
    /// Loads `path` as the open file; on failure no file is open and "Failed to open the sound
    /// file." was shown.
    bool Load(const std::string& path);
    /// Saves to the file's own path / to `path`. The previous file is replaced only by a
    /// complete new one; a cancel or failure leaves it as it was.
    bool Save();
    bool SaveAs(const std::string& path);
    /// With a modified file open asks "Do you want to save the sound file?": true to go on
    /// (No, or Yes and saved), false to abort the action that asked.
    bool AskToSave();
    /// Forgets the open file.
    void CloseFile();

    // The edits work on the selection. Each returns false when it changed nothing: without a
    // file, for a caret where a range is needed, or after showing why it failed (the file and
    // the clipboard are then as they were).

    /// Moves the selected frames into the clipboard; the whole file cannot be cut.
    bool Cut();
    /// Copies the selected frames into the clipboard; nothing is left to undo afterwards.
    bool Copy();
    /// Inserts the clipboard at the selection start and selects it.
    bool Paste();
    /// Inserts as many silent frames as are selected, at the selection start, and selects them.
    bool InsertSilence();
    /// Takes back the last cut, paste or inserted silence ("Can't undo." when there is none);
    /// undoing again redoes it.
    bool Undo();
    /// Makes a one-sided recording two-sided, then scales the selection (the whole file when
    /// nothing is selected) to peak at half scale.
    bool Level();

    /// The options the recorder runs with when recording into the file: the options' device
    /// and channels at the file's own rate, WAV.
    AudioOptions RecordingOptions() const;
    /// The fixed file the recorder writes when recording into the file.
    static std::string RecordingPath(const std::string& recordingFolder);
    /// After the recorder ran: inserts the recording at `path` at the selection start (the
    /// selection covers it) and deletes that file. Nothing happens when there is no such file.
    bool InsertRecording(const std::string& path);

    /// Playback position and selection back to the start.
    void Rewind();
    /// Trim OK: the selection as seconds into the file; false outside trim mode.
    bool TrimOk(double& trimStart, double& trimEnd) const;

    bool IsFileOpen() const { return m_fileOpen; }
    bool IsTrimMode() const { return m_trim; }
    CEditorFileEntry& Entry() { return m_entry; }
    const CEditorFileEntry& Entry() const { return m_entry; }
    const SampleBuffer& Clipboard() const { return m_clipboard; }
    int GetUndoKind() const { return m_undoKind; }
    /// "Sample Rate:44100  Sample size:16  Stereo".
    std::string InfoLine() const;

    /// The main block's size by the reservation rule, for `available` bytes of address space:
    /// from min(available, 0x28000000) down by tenths while above 0x64FFFFF, the first size
    /// that `canReserve` grants, then 95 % of it. 0 when none is granted.
    static std::uint32_t MainBlockBytes(std::uint64_t available,
                                        const std::function<bool(std::uint32_t)>& canReserve);
    /// Address space this process may still reserve (4 000 000 000 when unlimited or larger).
    static std::uint64_t AvailableAddressSpace();

private:
    bool Report(const char* stage, double fraction) const;
    bool CutFrames(std::uint32_t first, std::uint32_t last);
    bool PasteAt(std::uint32_t at);
    void SaveUndo(int kind, std::uint32_t first, std::uint32_t last);
    void FailCut() const;
    bool SaveTo(const std::string& path, int fileType);

    AudioOptions m_options;
    SoundEditorLimits m_limits;
    CEditorFileEntry m_entry;
    SampleBuffer m_clipboard;
    EditorProgress m_progress;
    bool m_fileOpen = false;
    bool m_trim = false;
    double m_trimStart = 0.0;
    double m_trimEnd = 0.0;

    int m_undoKind = UndoNone;
    double m_undoSelectionStart = 0.0, m_undoSelectionEnd = 0.0;
    // The exact frames of the last change, so that undoing it lands where it happened.
    std::uint32_t m_undoFirst = 0, m_undoLast = 0;
};
