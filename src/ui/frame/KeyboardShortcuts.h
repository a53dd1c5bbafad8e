#pragma once
// The main window's keyboard shortcuts as a table of key, modifiers and view command. The
// frame looks keys up here (also while the help window has the focus). Any thread.

#include "ui/frame/ViewCommand.h"

#include <Qt>
#include <span>

struct Shortcut {
    int key;                         // Qt::Key
    Qt::KeyboardModifiers modifiers; // exactly these (the keypad flag counts)
    ViewCommand command;
    int value; // the command's argument
    bool notWhilePlaying;
};

/// Every shortcut of the main window.
std::span<const Shortcut> Shortcuts();

/// The shortcut for a key press, or nullptr. Keypad + and - match only on the keypad; other
/// keys ignore the keypad flag.
const Shortcut* FindShortcut(int key, Qt::KeyboardModifiers modifiers);
