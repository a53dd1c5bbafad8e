#pragma once
// Editing a segment's list of sound files (voice and nature pages): removing and moving the
// selected entry and the selection that follows. Any thread.

#include "model/Segment.h"

#include <vector>

/// Removes entry `selected`; returns the new selection: none (-1) for an empty list, the first
/// entry when two were there before, otherwise min(old index, new last index). An invalid
/// selection removes nothing and is returned unchanged.
int RemoveFileEntry(std::vector<CFileEntry>& files, int selected);
/// Moves the selected entry one place up (not beyond the first); returns its new index.
int MoveFileEntryUp(std::vector<CFileEntry>& files, int selected);
/// Moves the selected entry one place down (not beyond the last); returns its new index.
int MoveFileEntryDown(std::vector<CFileEntry>& files, int selected);
/// Appends chosen files; each marked (and made relative) when it lies in the sound library.
void AppendFileEntries(std::vector<CFileEntry>& files, const std::vector<std::string>& paths);
