/*
 * Edits a segment's sound file list in place and returns the selection the list should show next.
 * Each function leaves the list untouched and returns the old selection when that selection is out
 * of range. AppendFileEntries adds one entry per chosen path, in the given order.
 */
#include "ui/properties/FileListRules.h"

#include "model/LibraryPaths.h"

#include <algorithm>
#include <utility>

namespace {
bool Valid(const std::vector<CFileEntry>& files, int index) {
    return index >= 0 && index < static_cast<int>(files.size());
}
} // namespace

int RemoveFileEntry(std::vector<CFileEntry>& files, int selected) {
    if (!Valid(files, selected))
        return selected;
    // The size is read before erase: when two entries were there, the first becomes selected,
    // whichever one was removed.
    const bool twoBefore = files.size() == 2;
    files.erase(files.begin() + selected);
    if (files.empty())
        return -1;
    if (twoBefore)
        return 0;
    // Example: removing index 3 of four entries leaves three, so min(3, 2) selects the new last;
    // removing index 1 keeps index 1.
    return std::min(selected, static_cast<int>(files.size()) - 1);
}

int MoveFileEntryUp(std::vector<CFileEntry>& files, int selected) {
    if (!Valid(files, selected) || selected == 0)
        return selected;
    std::swap(files[size_t(selected)], files[size_t(selected - 1)]);
    return selected - 1;
}

int MoveFileEntryDown(std::vector<CFileEntry>& files, int selected) {
    if (!Valid(files, selected) || selected + 1 >= static_cast<int>(files.size()))
        return selected;
    std::swap(files[size_t(selected)], files[size_t(selected + 1)]);
    return selected + 1;
}

void AppendFileEntries(std::vector<CFileEntry>& files, const std::vector<std::string>& paths) {
    for (const std::string& chosen : paths) {
        CFileEntry entry;
        entry.path = chosen;
        // The path is stored first, so the library flag is computed from the entry's own path, and
        // any rewrite of it stays in the entry.
        entry.inLibrary = ToLibraryRelative(entry.path);
        files.push_back(entry);
    }
}
