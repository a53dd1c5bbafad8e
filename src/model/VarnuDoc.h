#pragma once
// The session document: owns the tracks, session graphs, global effect records, notes and
// background video reference, knows whether it was modified, and runs the new, open and save
// life cycle. It is reset in place for a new or opened session, never replaced. UI thread.

#include "model/BilateralGlobal.h"
#include "model/BrainwavesGlobal.h"
#include "model/Graph.h"
#include "model/Tracks.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CArchive;

class CVarnuDoc {
public:
    static constexpr int32_t kMagic = 0x0440C766;
    static constexpr int32_t kFileVersion = 7012;
    static constexpr int kNewSessionSeconds = 1200;
    static constexpr int kMinSessionSeconds = 10;
    static constexpr int kMaxSessionSeconds = 86399;
    static constexpr double kNewEntrainmentLevel = 0.039039039039039033;
    static constexpr double kNewBilateralLevel = 0.04920767306088407;

    /// How a load ended.
    enum class LoadResult { Ok, CannotOpen, InvalidFile, NewerVersion, TooOld, Damaged, TooLarge };

    CVarnuDoc();
    CVarnuDoc(const CVarnuDoc&) = delete;
    CVarnuDoc& operator=(const CVarnuDoc&) = delete;
    virtual ~CVarnuDoc() = default;

    /// Writes or reads the whole session file.
    virtual void Serialize(CArchive& ar);

    /// Resets to a new, untitled 20-minute session with seven empty tracks.
    void NewSession();
    /// Resets and loads the file; on failure shows the reason and stays the reset untitled
    /// session. Returns true on success.
    bool OpenSession(const std::string& path);
    /// Saves (appending ".vsx" when the path holds no ".vsx"); the previous file is replaced
    /// only when the new one was written completely. Returns true on success.
    bool SaveSession(const std::string& path);

    /// Loading without messages (used by OpenSession, tools and tests). On failure the document
    /// is the reset new session; `error` receives a description.
    LoadResult LoadFromBytes(std::vector<uint8_t> bytes, std::string* error = nullptr);
    /// Replaces the session data by the file bytes, keeping the path and the modified flag
    /// (used by undo and redo). On failure the document is the reset new session.
    LoadResult RestoreFromBytes(std::vector<uint8_t> bytes, std::string* error = nullptr);
    /// The session as file bytes; sets the file version to the current one.
    std::vector<uint8_t> StoreToBytes();

    /// Before new, open, close and exit: asks to save a modified session. `save` runs the save
    /// command and returns whether it saved. Returns false when the action must stop.
    bool SaveModifiedPrompt(const std::function<bool()>& save);

    /// Stores a new length (at least 10 s), refits media segments; refused with a message while
    /// a background video sets the length. Returns whether the length was set.
    bool SetSessionLength(int seconds);

    void SetModified(bool modified = true) { m_modified = modified; }
    bool IsModified() const { return m_modified; }

    const std::string& GetPath() const { return m_path; }
    /// "Untitled" or the file name.
    std::string GetTitle() const;
    /// The sample rate used to measure media while loading (from the audio options).
    void SetSampleRate(int rate) { m_sampleRate = rate; }
    int GetSampleRate() const { return m_sampleRate; }

    /// Path with ".vsx" appended when it holds no ".vsx" anywhere (case-sensitive).
    static std::string WithSessionExtension(const std::string& path);

    int32_t m_fileVersion = 0;
    std::string m_notes;
    int32_t m_sessionSeconds = 0;
    CTracks m_tracks;
    CBrainwavesGlobal m_brainwaves;
    CBilateralGlobal m_bilateral;
    CGraph m_entrainmentGraph;
    CGraph m_bilateralGraph;
    CGraph m_volumeGraph;
    std::string m_backgroundVideo;

private:
    void ResetSessionData();
    LoadResult LoadSessionData(std::vector<uint8_t> bytes, std::string* error);

    bool m_modified = false;
    std::string m_path;
    int m_sampleRate = 44100;
};

/// Writes `bytes` to `path` through a temporary file in the same folder that replaces the old
/// file only when complete. Returns false (old file untouched) on any failure.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string* error = nullptr);
/// Reads a whole file of at most `maxBytes`; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes,
                   std::string* error = nullptr);
