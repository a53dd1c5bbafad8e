#pragma once
// The undo and redo history of one session document. Each step is named after the edit that
// made it and stored as the difference between the session's file bytes before and after the
// edit (the changed byte range, found from the common start and end), so a step costs about as
// much memory as what it changed; the current state is kept whole. Steps beyond kMaxSteps or
// beyond kByteBudget bytes of differences are dropped, oldest first (the newest step is always
// kept). A continuous gesture (a drag, a slider, typing) records under one gesture id and
// becomes one step. A saved state can be marked, so that the document's modified flag follows
// the history. UI thread only.
//
// The studio's part: Reset after a new session, an open and an import; Record after every
// command that changed the session, named for the menu ("Undo " + UndoName()); one gesture id
// per drag, slider move or typing run, and EndGesture when it ends; MarkSaved after a save.
// Undo and Redo take whether playback runs. InPlace: repaint, and hand mute and solo to the
// mixer (RefreshTrackStates). Rebuilt: every pointer into tracks and segments is stale (select
// again by index). Refused: the step needs a stop (UndoNeedsStop), as structural commands do.

#include "model/history/SessionRestore.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CVarnuDoc;

class SessionHistory {
public:
    static constexpr size_t kMaxSteps = 1000;
    static constexpr size_t kByteBudget = size_t(64) << 20;

    /// What an undo or redo did; see session_restore::Outcome. `Nothing` when there was no step.
    enum class Result { InPlace, Rebuilt, Refused, Failed, Nothing };

    SessionHistory() = default;
    /// Limits for tests; the studio uses the defaults.
    SessionHistory(size_t maxSteps, size_t byteBudget)
        : m_maxSteps(maxSteps), m_byteBudget(byteBudget) {}

    /// Forgets every step and takes the document's state as the saved starting point: after a
    /// new session, an open, or an import.
    void Reset(CVarnuDoc& doc);

    /// Records the document's state after an edit named `action` ("Move segment"). Returns
    /// false when nothing changed (no step). Clears the redo steps. A nonzero `gesture` merges
    /// the record into the newest step when that step carries the same gesture id and was not
    /// saved since. Sets the document's modified flag.
    bool Record(CVarnuDoc& doc, const std::string& action, uint64_t gesture = 0);
    /// A fresh gesture id for Record (never 0).
    uint64_t NewGesture() { return ++m_lastGesture; }
    /// Ends merging into the newest step (a field lost focus, a drag ended).
    void EndGesture();

    bool CanUndo() const { return m_position > 0; }
    bool CanRedo() const { return m_position < m_steps.size(); }
    /// Names of the steps an undo or redo would take back or do again; empty when none.
    std::string UndoName() const;
    std::string RedoName() const;
    /// Whether undoing or redoing changes the set of tracks or segments, the session length or
    /// anything else playback cannot take over while it runs: the caller stops playback first.
    bool UndoNeedsStop() const;
    bool RedoNeedsStop() const;

    /// Takes back the newest step. While `playing`, a step that needs a stop is refused and
    /// nothing changes. Sets the document's modified flag from the saved mark.
    Result Undo(CVarnuDoc& doc, bool playing);
    Result Redo(CVarnuDoc& doc, bool playing);

    /// The current state is the one just saved.
    void MarkSaved() { m_saved = static_cast<long>(m_position); }
    bool IsAtSavedState() const { return m_saved == static_cast<long>(m_position); }

    size_t StepCount() const { return m_steps.size(); }
    /// Bytes held: the current state plus every step's differences.
    size_t MemoryBytes() const { return m_current.size() + m_stepBytes; }

private:
    struct Step {
        std::string name;
        size_t offset = 0;           // where the changed range starts
        std::vector<uint8_t> before; // the range before the edit
        std::vector<uint8_t> after;  // the range after the edit
        bool needsStop = false;
        uint64_t gesture = 0;
        size_t Bytes() const { return before.size() + after.size(); }
    };

    static Step Diff(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to);
    static std::vector<uint8_t> Apply(const std::vector<uint8_t>& state, size_t offset,
                                      const std::vector<uint8_t>& remove,
                                      const std::vector<uint8_t>& insert);
    Result Move(CVarnuDoc& doc, bool playing, bool undo);
    void DropRedo();
    void Trim();
    void UpdateModified(CVarnuDoc& doc) const;

    size_t m_maxSteps = kMaxSteps;
    size_t m_byteBudget = kByteBudget;
    std::deque<Step> m_steps;
    size_t m_position = 0; // steps before it can be undone, from it on redone
    long m_saved = 0;      // position of the saved state; -1 when it is no longer reachable
    size_t m_stepBytes = 0;
    std::vector<uint8_t> m_current;
    std::vector<uint8_t> m_currentLayout;
    uint64_t m_lastGesture = 0;
};
