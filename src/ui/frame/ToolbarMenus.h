#pragma once
// The drop-down menus of the toolbar's Session, Tracks, Segments, View and Support buttons:
// item texts (label, tab, shortcut), icons and the view command each item sends. Any thread.

#include "ui/frame/ViewCommand.h"

#include <span>

struct MenuItemInfo {
    const char* text;
    const char* icon;
    ViewCommand command;
    int value;
};

/// The items of a menu command (SessionMenu .. SupportMenu); empty for any other command.
std::span<const MenuItemInfo> MenuItems(ViewCommand menu);
