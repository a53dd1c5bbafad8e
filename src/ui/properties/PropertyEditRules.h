#pragma once
// How a property row reads, clamps, formats and switches a smart property, without the row's
// controls: typed text, slider positions, the three modes and the text of the row's buttons.
// UI thread (it edits the model, which the rendering thread reads live).

#include "model/SmartProperty.h"

#include <string>

/// Text typed into a row as a number; text that is not a number reads as 0.
double ParsePropertyText(const std::string& text);
/// The value shown for a property ("%4.4f" when precise, "%.0f" otherwise).
std::string FormatPropertyValue(const CSmartProperty& property, double value);
/// The slider's whole-number range of a property.
int SliderMinimum(const CSmartProperty& property);
int SliderMaximum(const CSmartProperty& property);
/// The slider position for the property's value.
int SliderPosition(const CSmartProperty& property);

/// A committed edit: false when the text stands for the current value (nothing changes);
/// otherwise stores the number clamped to the property's bounds and returns true.
bool CommitPropertyText(CSmartProperty& property, const std::string& text);
/// The slider moved: stores the position clamped to the bounds; false when the value stays.
bool CommitSliderPosition(CSmartProperty& property, int position);
/// Switches the mode; the constant value, the graph and the auto-graph settings are kept.
void SetPropertyMode(CSmartProperty& property, PropertyMode mode);

/// "V", "G" or "A".
const char* ModeButtonText(PropertyMode mode);
/// "Select Graph" (graph mode) or "Edit Auto-Graph" (auto-graph mode); empty in value mode.
const char* WideButtonText(PropertyMode mode);
/// The row's label: the name, then " (" + unit + ")" when there is a unit.
std::string PropertyLabel(const std::string& name, const std::string& unit);
