#pragma once
// Editing a music segment's orchestra list (instrument ids, in order, no duplicates) the way the
// orchestra tab does: add, remove, clear and randomize. Any thread; Randomize draws from the
// program's shared random numbers.

#include <cstdint>
#include <vector>

/// Appends the instrument unless it is already listed; false when nothing changed (or the id
/// is not in the instrument table).
bool AddOrchestraInstrument(std::vector<int32_t>& list, int32_t id);
/// Removes entry `index`; returns the new selection (-1 when the list became empty or nothing
/// was removed).
int RemoveOrchestraEntry(std::vector<int32_t>& list, int index);
/// A new random orchestra: 2..5 distinct decaying and 2..5 distinct sustained instruments.
void RandomizeOrchestra(std::vector<int32_t>& list);
