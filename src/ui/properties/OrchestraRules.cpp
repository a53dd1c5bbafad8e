/*
 * Edits an orchestra list of instrument ids in place. Additions are checked against the shared
 * instrument table and for duplicates, removal returns the next selection, and randomizing hands
 * two drawn counts to RandomOrchestra.
 */
#include "ui/properties/OrchestraRules.h"

#include "music/MusicInstrument.h"

#include <algorithm>

bool AddOrchestraInstrument(std::vector<int32_t>& list, int32_t id) {
    if (!FindInstrument(SharedInstrumentTable(), id))
        return false;
    if (std::find(list.begin(), list.end(), id) != list.end())
        return false;
    list.push_back(id);
    return true;
}

int RemoveOrchestraEntry(std::vector<int32_t>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size()))
        return -1;
    list.erase(list.begin() + index);
    if (list.empty())
        return -1;
    // Example: removing index 2 of three ids leaves two, so the selection moves to index 1, the
    // new last entry.
    return std::min(index, static_cast<int>(list.size()) - 1);
}

void RandomizeOrchestra(std::vector<int32_t>& list) {
    // The decaying and sustained counts are drawn separately, in this order.
    const int decaying = RandomOrchestraCount();
    const int sustained = RandomOrchestraCount();
    RandomOrchestra(SharedInstrumentTable(), decaying, sustained, list);
}
