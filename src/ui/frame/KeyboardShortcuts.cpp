/*
 * Holds the main window's shortcut table and matches key presses against it by key and exact
 * modifiers. The keypad flag counts only for plus and minus. Lookup is a linear scan that returns
 * the first matching row, so row order decides between duplicates.
 */
#include "ui/frame/KeyboardShortcuts.h"

#include <array>

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

using C = ViewCommand;

const std::array<Shortcut, 39> kShortcuts = {{
    {Qt::Key_N, kCtrl, C::NewSession, 0, true},
    {Qt::Key_O, kCtrl, C::OpenSession, 0, true},
    {Qt::Key_S, kCtrl, C::SaveSession, 0, true},
    {Qt::Key_Z, kCtrl, C::Undo, 0, false},
    {Qt::Key_Y, kCtrl, C::Redo, 0, false},
    {Qt::Key_Z, kCtrl | kShift, C::Redo, 0, false},
    {Qt::Key_C, kCtrl, C::CopySegment, 0, true},
    {Qt::Key_V, kCtrl, C::PasteSegment, 0, true},
    {Qt::Key_D, kCtrl, C::DeleteSegment, 0, true},
    {Qt::Key_T, kNone, C::AddTrack, 0, true},
    {Qt::Key_D, kNone, C::DuplicateTrack, 0, true},
    {Qt::Key_X, kCtrl, C::RemoveTrack, 0, true},
    {Qt::Key_X, kNone, C::RemoveEmptyTracks, 0, true},
    {Qt::Key_A, kNone, C::ActivateAllTracks, 0, false},
    {Qt::Key_N, kNone, C::SegmentName, 0, true},
    {Qt::Key_C, kNone, C::SegmentColour, 0, true},
    {Qt::Key_I, kNone, C::FadeDialog, 0, false},
    {Qt::Key_O, kNone, C::FadeDialog, 1, false},
    {Qt::Key_L, kShift, C::AlignLeft, 0, true},
    {Qt::Key_R, kShift, C::AlignRight, 0, true},
    {Qt::Key_M, kShift, C::AlignMatch, 0, true},
    {Qt::Key_P, kNone, C::Play, 0, false},
    {Qt::Key_Space, kNone, C::Pause, 0, false},
    {Qt::Key_S, kNone, C::Stop, 0, false},
    {Qt::Key_Home, kCtrl, C::GoToStart, 0, false},
    {Qt::Key_Left, kCtrl, C::PreviousSegment, 0, false},
    {Qt::Key_Right, kCtrl, C::NextSegment, 0, false},
    {Qt::Key_Up, kCtrl, C::SelectSegmentAbove, 0, false},
    {Qt::Key_Down, kCtrl, C::SelectSegmentBelow, 0, false},
    {Qt::Key_Left, kShift, C::ScrollTime, -1, false},
    {Qt::Key_Right, kShift, C::ScrollTime, 1, false},
    {Qt::Key_Up, kShift, C::ScrollRows, -1, false},
    {Qt::Key_Down, kShift, C::ScrollRows, 1, false},
    {Qt::Key_Plus, kKeypad, C::ZoomIn, 0, false},
    {Qt::Key_Minus, kKeypad, C::ZoomOut, 0, false},
    {Qt::Key_F, kNone, C::ZoomFull, 0, false},
    {Qt::Key_G, kNone, C::ToggleGraph, 0, true},
    {Qt::Key_V, kNone, C::ToggleVideo, 0, false},
    {Qt::Key_E, kNone, C::GraphEdit, 0, false},
}};

} // namespace

std::span<const Shortcut> Shortcuts() {
    return {kShortcuts.data(), kShortcuts.size()};
}

const Shortcut* FindShortcut(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // The keypad flag is split off so that a keypad Left pressed with Ctrl, which arrives as Ctrl
    // plus the keypad flag, still matches the Ctrl+Left row.
    const Qt::KeyboardModifiers plain = modifiers & ~Qt::KeypadModifier;
    for (const Shortcut& s : kShortcuts) {
        if (s.key != key)
            continue;
        const bool wantsKeypad = s.modifiers.testFlag(Qt::KeypadModifier);
        const Qt::KeyboardModifiers wanted = s.modifiers & ~Qt::KeypadModifier;
        // Modifiers must match exactly, so Ctrl+Shift+Left matches neither Ctrl+Left nor
        // Shift+Left.
        if (wanted != plain)
            continue;
        // Only plus and minus check the keypad, so a minus on the main keyboard finds no zoom row
        // and the lookup returns nullptr.
        if ((key == Qt::Key_Plus || key == Qt::Key_Minus) && wantsKeypad != keypad)
            continue;
        return &s;
    }
    return nullptr;
}
