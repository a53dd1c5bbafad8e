/*
 * Record snapshots the document, compares the bytes with m_current and either pushes a Diff step
 * or folds the record into the newest step of the same gesture. Undo and Redo rebuild the
 * neighbouring state with Apply and hand it to session_restore::Restore, moving m_position only
 * when that succeeds. m_current holds the state at m_position, and every step is applied against
 * it in one direction or the other. DropRedo and Trim keep m_stepBytes and the saved mark in step
 * with the deque.
 */
#include "model/history/SessionHistory.h"

#include "model/VarnuDoc.h"

#include <algorithm>

void SessionHistory::Reset(CVarnuDoc& doc) {
    m_steps.clear();
    m_position = 0;
    m_saved = 0;
    m_stepBytes = 0;
    // m_current must match the document exactly, because every later step is a Diff against it and
    // every undo or redo applies to it.
    m_current = session_restore::Snapshot(doc);
    m_currentLayout = session_restore::LayoutKey(doc);
}

SessionHistory::Step SessionHistory::Diff(const std::vector<uint8_t>& from,
                                          const std::vector<uint8_t>& to) {
    size_t shorter = std::min(from.size(), to.size());
    size_t head = 0;
    while (head < shorter && from[head] == to[head])
        ++head;
    // Tail matching is capped at shorter - head so the two ends never overlap: ABCXDE to ABYYDE
    // gives head 2 and tail 2, a step at offset 2 with before CX and after YY; AA to AAA gives
    // head 2, tail 0, before empty and after A.
    size_t tail = 0;
    while (tail < shorter - head && from[from.size() - 1 - tail] == to[to.size() - 1 - tail])
        ++tail;
    Step step;
    step.offset = head;
    step.before.assign(from.begin() + head, from.end() - tail);
    step.after.assign(to.begin() + head, to.end() - tail);
    return step;
}

std::vector<uint8_t> SessionHistory::Apply(const std::vector<uint8_t>& state, size_t offset,
                                           const std::vector<uint8_t>& remove,
                                           const std::vector<uint8_t>& insert) {
    std::vector<uint8_t> out;
    // Assumes `remove` lies at `offset` in `state`; the result is `state` with that range swapped
    // for `insert`.
    out.reserve(state.size() - remove.size() + insert.size());
    out.insert(out.end(), state.begin(), state.begin() + offset);
    out.insert(out.end(), insert.begin(), insert.end());
    out.insert(out.end(), state.begin() + offset + remove.size(), state.end());
    return out;
}

void SessionHistory::DropRedo() {
    // A saved state among the discarded redo steps can no longer be reached, so the mark becomes
    // -1.
    if (m_saved > static_cast<long>(m_position))
        m_saved = -1;
    while (m_steps.size() > m_position) {
        m_stepBytes -= m_steps.back().Bytes();
        m_steps.pop_back();
    }
}

void SessionHistory::Trim() {
    while (m_steps.size() > 1 && (m_steps.size() > m_maxSteps || m_stepBytes > m_byteBudget)) {
        m_stepBytes -= m_steps.front().Bytes();
        m_steps.pop_front();
        --m_position;
        // Dropping the oldest step shifts every position down by one; a saved mark at 0 was the
        // dropped origin and becomes unreachable.
        m_saved = m_saved > 0 ? m_saved - 1 : -1;
    }
}

void SessionHistory::UpdateModified(CVarnuDoc& doc) const {
    doc.SetModified(!IsAtSavedState());
}

bool SessionHistory::Record(CVarnuDoc& doc, const std::string& action, uint64_t gesture) {
    std::vector<uint8_t> now = session_restore::Snapshot(doc);
    // An edit that left identical bytes records nothing and keeps the redo steps.
    if (now == m_current)
        return false;
    std::vector<uint8_t> layout = session_restore::LayoutKey(doc);
    bool layoutChanged = layout != m_currentLayout;
    DropRedo();

    // A saved newest step is never merged into, otherwise the saved mark would point at a state
    // that no longer exists.
    bool merge = gesture != 0 && m_position > 0 && m_steps.back().gesture == gesture &&
                 m_saved != static_cast<long>(m_position);
    if (merge) {
        Step last = std::move(m_steps.back());
        m_steps.pop_back();
        m_stepBytes -= last.Bytes();
        --m_position;
        // m_current is the state after the newest step, so applying that step backwards rebuilds
        // the state before the gesture began.
        std::vector<uint8_t> origin = Apply(m_current, last.offset, last.after, last.before);
        m_current = std::move(now);
        m_currentLayout = std::move(layout);
        if (origin == m_current) { // the gesture came back to where it began
            UpdateModified(doc);
            return true;
        }
        Step step = Diff(origin, m_current);
        step.name = action;
        step.gesture = gesture;
        // A layout change anywhere in the gesture keeps the merged step needing a stop.
        step.needsStop = last.needsStop || layoutChanged;
        m_stepBytes += step.Bytes();
        m_steps.push_back(std::move(step));
    } else {
        Step step = Diff(m_current, now);
        step.name = action;
        step.gesture = gesture;
        step.needsStop = layoutChanged;
        m_current = std::move(now);
        m_currentLayout = std::move(layout);
        m_stepBytes += step.Bytes();
        m_steps.push_back(std::move(step));
    }
    ++m_position;
    Trim();
    UpdateModified(doc);
    return true;
}

void SessionHistory::EndGesture() {
    if (!m_steps.empty())
        m_steps.back().gesture = 0;
}

std::string SessionHistory::UndoName() const {
    return CanUndo() ? m_steps[m_position - 1].name : std::string();
}

std::string SessionHistory::RedoName() const {
    return CanRedo() ? m_steps[m_position].name : std::string();
}

bool SessionHistory::UndoNeedsStop() const {
    return CanUndo() && m_steps[m_position - 1].needsStop;
}

bool SessionHistory::RedoNeedsStop() const {
    return CanRedo() && m_steps[m_position].needsStop;
}

SessionHistory::Result SessionHistory::Undo(CVarnuDoc& doc, bool playing) {
    return Move(doc, playing, true);
}

SessionHistory::Result SessionHistory::Redo(CVarnuDoc& doc, bool playing) {
    return Move(doc, playing, false);
}

SessionHistory::Result SessionHistory::Move(CVarnuDoc& doc, bool playing, bool undo) {
    if (undo ? !CanUndo() : !CanRedo())
        return Result::Nothing;
    Step& step = m_steps[undo ? m_position - 1 : m_position];
    // Checked before restoring, so a refused move leaves both the document and the history
    // untouched.
    if (playing && step.needsStop)
        return Result::Refused;
    std::vector<uint8_t> target = undo ? Apply(m_current, step.offset, step.after, step.before)
                                       : Apply(m_current, step.offset, step.before, step.after);
    session_restore::Outcome outcome = session_restore::Restore(doc, target, playing);
    if (outcome == session_restore::Outcome::Refused)
        return Result::Refused;
    if (outcome == session_restore::Outcome::Failed)
        return Result::Failed;
    // An undone or redone step takes no more merges from a gesture that is still running.
    step.gesture = 0;
    m_current = std::move(target);
    m_currentLayout = session_restore::LayoutKey(doc);
    m_position = undo ? m_position - 1 : m_position + 1;
    UpdateModified(doc);
    return outcome == session_restore::Outcome::InPlace ? Result::InPlace : Result::Rebuilt;
}
