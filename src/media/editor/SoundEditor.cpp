/*
 * Runs the sound editor's file operations on one CEditorFileEntry and a clipboard buffer, both
 * reserved once in OpenEditor. Load decodes a file into the entry's block, and SaveTo encodes it
 * back in chunks. Each edit moves frames within the block, calls SyncFrames, sets a new selection
 * and marks the file modified. One undo record holds the last edit's kind, its frame range and the
 * selection before it; Undo replays the inverse edit, which records its own undo. Loads and saves
 * report through m_progress, which can cancel them.
 */
#include "media/editor/SoundEditor.h"

#include "audio/io/ExportFormat.h"
#include "audio/io/FileEncoder.h"
#include "audio/io/SoundFileReader.h"
#include "model/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <sys/resource.h>

namespace {

const char* const kLengthNote = "Please note: the maximum file length is 60 minutes or less, "
                                "depending on the available computer memory.";

void Warn(const char* headline, const char* text = "") {
    ShowMessage(CSoundEditor::kCaption, headline, text, MessageIcon::Exclamation, MB_OK);
}

} // namespace

CSoundEditor::CSoundEditor(const AudioOptions& options, SoundEditorLimits limits)
    : m_options(options), m_limits(limits) {}

// The limit is capped at 4 000 000 000 bytes. An unknown or unlimited limit counts as the cap, so
// the result always fits a uint32_t.
std::uint64_t CSoundEditor::AvailableAddressSpace() {
    constexpr std::uint64_t kCounted = 4000000000ULL;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kCounted;
    const std::uint64_t bytes = limit.rlim_cur;
    return bytes > kCounted || (bytes >> 32) != 0 ? kCounted : bytes;
}

// Each try is 9/10 of the one before, starting at the smaller of `available` and
// kMainBlockLargest. The first size that can be reserved is returned as 95 % of itself: if 1 000
// 000 000 fails and 900 000 000 succeeds, the result is 855 000 000. Returns 0 once the size falls
// to kMainBlockSmallest.
std::uint32_t CSoundEditor::MainBlockBytes(std::uint64_t available,
                                           const std::function<bool(std::uint32_t)>& canReserve) {
    auto size = static_cast<std::uint32_t>(std::min<std::uint64_t>(available, kMainBlockLargest));
    while (size > kMainBlockSmallest) {
        if (canReserve(size))
            return size / 100 * 95;
        size = size / 10 * 9;
    }
    return 0;
}

bool CSoundEditor::OpenEditor(const std::string& path, bool trim, double trimStart,
                              double trimEnd) {
    m_trim = trim;
    m_trimStart = trimStart;
    m_trimEnd = trimEnd;
    std::uint32_t mainBytes = m_limits.mainBytes;
    if (mainBytes == 0)
        mainBytes = MainBlockBytes(AvailableAddressSpace(), [](std::uint32_t bytes) {
            SampleBuffer probe;
            return probe.Reserve(bytes);
        });
    // The main block and the clipboard are reserved together or not at all; on any failure both
    // are freed.
    if (mainBytes == 0 || !m_entry.samples.Reserve(mainBytes) ||
        !m_clipboard.Reserve(m_limits.clipboardBytes)) {
        m_entry.samples.Free();
        m_clipboard.Free();
        Warn("Failed to allocate memory for the editor.");
        return false;
    }
    // A failed load has already warned and leaves the editor open with no file, so the result
    // stays true.
    if (!path.empty())
        Load(path);
    return true;
}

// With no callback the operation goes on; otherwise a false from the callback cancels it.
bool CSoundEditor::Report(const char* stage, double fraction) const {
    return !m_progress || m_progress(stage, fraction);
}

void CSoundEditor::CloseFile() {
    m_fileOpen = false;
    m_entry.path.clear();
    // Prepare(0) empties the buffer but keeps the reserved block for the next load.
    m_entry.samples.Prepare(0);
    m_entry.SyncFrames();
    m_entry.duration = 0.0;
    m_entry.modified = false;
    m_entry.ZoomFull();
    m_entry.SetSelection(0.0, 0.0);
    m_undoKind = UndoNone;
}

bool CSoundEditor::Load(const std::string& path) {
    CloseFile();
    m_entry.zoom = 1.0;
    m_entry.viewStart = 0.0;
    m_entry.viewEnd = 1.0;
    const auto fail = [this] {
        CloseFile();
        Warn("Failed to open the sound file.");
        return false;
    };
    if (!m_entry.samples.IsReserved() || !Report("Loading file", 0.0))
        return fail();

    // A first look tells the file's own rate, length and channels.
    SoundFileReader probe;
    if (!probe.Open(path, 44100, false, true))
        return fail();
    const unsigned rate = probe.FileRate();
    const int channels = probe.Channels();
    const std::uint64_t fileFrames = probe.FileFrames();
    probe.Close();
    // Refuses more than two channels, a rate QualityIndexOfRate maps to 6, a name FormatOfFileName
    // gives kFormatOther for, an empty file, and a file longer than the block.
    if ((channels != 1 && channels != 2) || QualityIndexOfRate(rate) == 6 ||
        FormatOfFileName(path) == kFormatOther || fileFrames == 0 ||
        fileFrames > m_entry.samples.CapacityFrames())
        return fail();

    SoundFileReader reader;
    // Prepare sets the frame count first, so PutFrame has room for every frame announced.
    if (!reader.Open(path, rate, false, false) ||
        !m_entry.samples.Prepare(static_cast<std::uint32_t>(fileFrames)))
        return fail();
    std::uint32_t read = 0;
    std::int16_t left = 0, right = 0;
    while (read < fileFrames && reader.ReadFrame16(left, right)) {
        m_entry.samples.PutFrame(left, right);
        // Progress is reported once per kProgressFrames frames; a cancel goes through fail, which
        // clears the half-loaded file.
        if (++read % kProgressFrames == 0 &&
            !Report("Loading file", static_cast<double>(read) / fileFrames))
            return fail();
    }
    // The decoder may deliver a little less than the container announced.
    m_entry.samples.Truncate(read);
    if (read == 0)
        return fail();
    Report("Loading file", 1.0);

    m_entry.path = path;
    m_entry.sampleRate = static_cast<std::int32_t>(rate);
    m_entry.rateIndex = QualityIndexOfRate(rate);
    m_entry.fileType = FormatOfFileName(path);
    m_entry.compression = m_options.exportCompress;
    m_entry.sampleType = m_options.exportSampleType;
    m_entry.stereo = true;
    m_entry.SyncFrames();
    m_entry.modified = false;
    m_fileOpen = true;

    const double duration = m_entry.duration;
    // Trim times arrive in seconds and become fractions: a 200 s file trimmed 20..150 selects
    // 0.1..0.75. A trim that starts at 0 but ends early selects 0..end; any other case selects
    // nothing.
    if (m_trim && m_trimStart != 0.0)
        m_entry.SetSelection(m_trimStart / duration, m_trimEnd / duration);
    else if (m_trim && m_trimEnd != duration)
        m_entry.SetSelection(0.0, m_trimEnd / duration);
    else
        m_entry.SetSelection(0.0, 0.0);
    return true;
}

bool CSoundEditor::SaveTo(const std::string& path, int fileType) {
    if (!m_fileOpen)
        return false;
    const std::uint32_t frames = m_entry.frames;
    if (!Report("Saving file", 0.0))
        return false;
    FileEncoder encoder;
    if (!encoder.Start(path, 2, fileType, m_entry.compression, m_entry.sampleType,
                       static_cast<unsigned>(m_entry.sampleRate),
                       IsLargeFile(frames, m_entry.sampleType), true))
        return false;
    std::vector<float> chunk(2 * static_cast<std::size_t>(kSaveChunkFrames));
    const std::int16_t* data = m_entry.samples.Data();
    // Samples become floats by dividing by 32768, so −32768 maps to −1.0 and 32767 to about
    // 0.99997.
    for (std::uint32_t at = 0; at < frames;) {
        const std::uint32_t n = std::min(kSaveChunkFrames, frames - at);
        for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(n); ++i)
            chunk[i] = data[2 * static_cast<std::size_t>(at) + i] / 32768.0f;
        if (!encoder.Write(chunk.data(), n))
            return false; // the encoder told why and removed its file
        const std::uint32_t before = at;
        at += n;
        // Progress is reported whenever the frames written cross a multiple of kProgressFrames,
        // because chunk and progress sizes need not divide each other; a cancel aborts the
        // encoder.
        if (at / kProgressFrames != before / kProgressFrames &&
            !Report("Saving file", static_cast<double>(at) / frames)) {
            encoder.Abort();
            return false;
        }
    }
    if (!encoder.Close())
        return false;
    Report("Saving file", 1.0);
    // Only a completed save clears the modified mark.
    m_entry.modified = false;
    return true;
}

bool CSoundEditor::Save() {
    return SaveTo(m_entry.path, m_entry.fileType);
}

bool CSoundEditor::SaveAs(const std::string& path) {
    const int fileType = FormatOfFileName(path);
    if (!SaveTo(path, fileType))
        return false;
    // Path and type change only after the save succeeded, so a failed Save As keeps the old
    // target.
    m_entry.path = path;
    m_entry.fileType = fileType;
    return true;
}

// Tells whether the caller may go on. It returns true when nothing needs saving, on No, and on Yes
// with a successful save; it returns false on Cancel or a failed save.
bool CSoundEditor::AskToSave() {
    if (!m_fileOpen || !m_entry.modified)
        return true;
    const int answer = ShowMessage(kCaption, "Do you want to save the sound file?", {},
                                   MessageIcon::Question, MB_Yes | MB_No | MB_Cancel);
    if (answer == MB_Cancel)
        return false;
    // A file that could not be saved is not given up.
    return answer == MB_Yes ? Save() : true;
}

void CSoundEditor::SaveUndo(int kind, std::uint32_t first, std::uint32_t last) {
    m_undoKind = kind;
    m_undoSelectionStart = m_entry.selectionStart;
    m_undoSelectionEnd = m_entry.selectionEnd;
    m_undoFirst = first;
    m_undoLast = last;
}

void CSoundEditor::FailCut() const {
    Warn("Failed to cut the selection.", "Please note:\n1. The maximum cut length is 10 "
                                         "minutes.\n2. Empty file (after cut) is not supported.");
}

// A cut of every frame (count ≥ frames) is refused, as is one the clipboard cannot hold. The
// clipboard is filled before anything is removed, so a refusal changes nothing.
bool CSoundEditor::CutFrames(std::uint32_t first, std::uint32_t last) {
    const std::uint32_t count = last - first;
    if (count >= m_entry.frames || !m_clipboard.CopyFrom(m_entry.samples, first, count)) {
        FailCut();
        return false;
    }
    m_entry.samples.Remove(first, count);
    m_entry.SyncFrames();
    // Cutting 400..600 of 1001 frames leaves 801, and the caret goes to 400 / 800 = 0.5. A caret
    // of 1 or more, from a cut at the end, moves to 0.
    const double caret =
        m_entry.frames > 1 ? static_cast<double>(first) / (m_entry.frames - 1) : 1.0;
    m_entry.SetSelection(caret >= 1.0 ? 0.0 : caret, caret >= 1.0 ? 0.0 : caret);
    m_entry.modified = true;
    // Undoing a cut pastes the clipboard back at `first`, so this one frame is all the record
    // needs.
    SaveUndo(UndoCut, first, first);
    return true;
}

bool CSoundEditor::Cut() {
    if (!m_fileOpen || !m_entry.HasSelection())
        return false;
    std::uint32_t first = 0, last = 0;
    m_entry.SelectedFrames(first, last);
    // A selection narrower than one frame gives first == last and cuts nothing.
    if (last == first)
        return false;
    return CutFrames(first, last);
}

bool CSoundEditor::Copy() {
    if (!m_fileOpen || !m_entry.HasSelection())
        return false;
    std::uint32_t first = 0, last = 0;
    m_entry.SelectedFrames(first, last);
    if (!m_clipboard.CopyFrom(m_entry.samples, first, last - first)) {
        Warn("Failed to copy the selection.",
             "Please note: the maximum copy length is 10 minutes.");
        return false;
    }
    // The clipboard now differs from what an undo of a cut would paste back, so the undo record is
    // dropped.
    m_undoKind = UndoNone;
    return true;
}

bool CSoundEditor::PasteAt(std::uint32_t at) {
    const std::uint32_t count = m_clipboard.FramesUsed();
    if (!m_entry.samples.OpenGap(at, count, false)) {
        Warn("Failed to paste.", kLengthNote);
        return false;
    }
    m_clipboard.CopyTo(m_entry.samples, at);
    m_entry.SyncFrames();
    // The pasted frames become the selection, as fractions of the longer file; undoing cuts [at,
    // at + count) again.
    m_entry.SetSelection(m_entry.FractionOf(at), m_entry.FractionOf(at + count));
    m_entry.modified = true;
    SaveUndo(UndoPaste, at, at + count);
    return true;
}

bool CSoundEditor::Paste() {
    if (!m_fileOpen || m_clipboard.FramesUsed() == 0)
        return false;
    // For a caret, the selection start is the caret itself.
    return PasteAt(m_entry.FrameAt(m_entry.selectionStart));
}

bool CSoundEditor::InsertSilence() {
    if (!m_fileOpen || !m_entry.HasSelection())
        return false;
    std::uint32_t first = 0, last = 0;
    m_entry.SelectedFrames(first, last);
    const std::uint32_t count = last - first;
    if (count == 0)
        return false;
    // The silence takes the selection's length and goes in at its start, so the selected frames
    // move right behind it.
    if (!m_entry.samples.OpenGap(first, count, true)) {
        Warn("Failed to insert.", kLengthNote);
        return false;
    }
    m_entry.SyncFrames();
    m_entry.SetSelection(m_entry.FractionOf(first), m_entry.FractionOf(first + count));
    m_entry.modified = true;
    SaveUndo(UndoSilence, first, first + count);
    return true;
}

bool CSoundEditor::Undo() {
    if (!m_fileOpen || m_undoKind == UndoNone) {
        ShowMessage(kCaption, "Can't undo.", {}, MessageIcon::Information, MB_OK);
        return false;
    }
    m_entry.SetSelection(m_undoSelectionStart, m_undoSelectionEnd);
    // Undoing a cut pastes at the recorded frame; undoing a paste or silence cuts the recorded
    // range.
    if (m_undoKind == UndoCut)
        return PasteAt(m_undoFirst);
    return CutFrames(m_undoFirst, m_undoLast);
}

bool CSoundEditor::Level() {
    if (!m_fileOpen)
        return false;
    std::int16_t* data = m_entry.samples.Data();
    const std::size_t frames = m_entry.frames;
    // A recording heard on one side only is made two-sided first: a side counts as silent when
    // it sounds (above 100) in fewer than 1 % as many frames as the other side does. A true
    // stereo recording, where both sides sound, keeps both.
    std::uint64_t leftSounds = 0, rightSounds = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        if (std::abs(static_cast<int>(data[2 * f])) > 100)
            ++leftSounds;
        if (std::abs(static_cast<int>(data[2 * f + 1])) > 100)
            ++rightSounds;
    }
    // For example, a left side sounding in 5 frames and a right side in 1000 gives 5 < 10, so the
    // left side takes the right samples.
    if (leftSounds < rightSounds / 100) {
        for (std::size_t f = 0; f < frames; ++f)
            data[2 * f] = data[2 * f + 1];
    } else if (rightSounds < leftSounds / 100) {
        for (std::size_t f = 0; f < frames; ++f)
            data[2 * f + 1] = data[2 * f];
    }
    // With no selection, the whole file is levelled.
    if (!m_entry.HasSelection())
        m_entry.SetSelection(0.0, 1.0);
    std::uint32_t first = 0, last = 0;
    m_entry.SelectedFrames(first, last);
    int largest = 0;
    for (std::size_t i = 2 * static_cast<std::size_t>(first);
         i < 2 * static_cast<std::size_t>(last); ++i)
        largest = std::max(largest, std::abs(static_cast<int>(data[i])));
    const double peak = largest / 32767.0;
    if (peak > 0.0) {
        // The peak is scaled to half of full scale: a peak of 16384 (about 0.5) gives a gain of
        // about 1.0, and 8192 gives about 2.0. A silent selection stays as it is.
        const double gain = 0.5 / peak;
        for (std::size_t i = 2 * static_cast<std::size_t>(first);
             i < 2 * static_cast<std::size_t>(last); ++i)
            data[i] = static_cast<std::int16_t>(std::floor(data[i] / 32767.0 * gain * 32767.0));
    }
    m_entry.modified = true;
    return true;
}

AudioOptions CSoundEditor::RecordingOptions() const {
    AudioOptions options = m_options;
    options.qualityType = QualityIndexOfRate(static_cast<unsigned>(m_entry.sampleRate));
    options.exportFormatType = kFormatWav;
    return options;
}

std::string CSoundEditor::RecordingPath(const std::string& recordingFolder) {
    std::string folder = recordingFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Trailing slashes are dropped except a lone "/", so "/tmp/" and "/tmp" give the same path.
    return folder + "/" + kRecordingName + "." + "wav";
}

bool CSoundEditor::InsertRecording(const std::string& path) {
    std::error_code error;
    if (!m_fileOpen || !std::filesystem::exists(path, error))
        return false;
    const auto fail = [&] {
        std::filesystem::remove(path, error);
        Warn("Failed to record or paste the recording into the file.", kLengthNote);
        return false;
    };
    SoundFileReader reader;
    if (!reader.Open(path, static_cast<unsigned>(m_entry.sampleRate), false, false))
        return fail();
    // The recording is read at the editor's rate into a silent gap at the selection start. The
    // part of the gap the reader left unfilled is removed below: a gap of 1000 with 900 frames
    // read loses the 100 frames from at + 900.
    const std::uint64_t frames = reader.TargetFrames();
    const std::uint32_t at = m_entry.FrameAt(m_entry.selectionStart);
    if (frames > m_entry.samples.CapacityFrames() ||
        !m_entry.samples.OpenGap(at, static_cast<std::uint32_t>(frames), true))
        return fail();
    m_entry.samples.SetCursor(at);
    std::uint32_t read = 0;
    std::int16_t left = 0, right = 0;
    while (read < frames && reader.ReadFrame16(left, right)) {
        m_entry.samples.PutFrame(left, right);
        ++read;
    }
    reader.Close();
    m_entry.samples.Remove(at + read, static_cast<std::uint32_t>(frames) - read);
    m_entry.SyncFrames();
    m_entry.SetSelection(m_entry.FractionOf(at), m_entry.FractionOf(at + read));
    m_entry.modified = true;
    // No undo is kept for a recording, so the earlier record is dropped; the recording file is
    // deleted on success as well as in fail.
    m_undoKind = UndoNone;
    std::filesystem::remove(path, error);
    return true;
}

void CSoundEditor::Rewind() {
    m_entry.SetSelection(0.0, 0.0);
}

bool CSoundEditor::TrimOk(double& trimStart, double& trimEnd) const {
    if (!m_trim)
        return false;
    // Fractions go back to seconds: a selection of 0.1..0.75 in a 200 s file gives 20..150.
    trimStart = m_entry.duration * m_entry.selectionStart;
    trimEnd = m_entry.duration * m_entry.selectionEnd;
    return true;
}

std::string CSoundEditor::InfoLine() const {
    char text[80];
    // The rate is printed with at least five digits, zero-padded, so 8000 shows as "08000".
    std::snprintf(text, sizeof text, "Sample Rate:%5.5d  Sample size:%2.2d  %s",
                  static_cast<int>(m_entry.sampleRate), 16, "Stereo");
    return text;
}
