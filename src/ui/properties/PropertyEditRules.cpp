/*
 * Stateless helpers that a property row calls to turn typed text and slider positions into clamped
 * property values, and to pick the text of its label and mode buttons. The commit functions write
 * m_value directly and return whether it changed.
 */
#include "ui/properties/PropertyEditRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

double ParsePropertyText(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod reads a leading number and ignores the rest, so "12abc" gives 12; text without
    // digits, infinity and NaN give 0.
    const double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v))
        return 0.0;
    return v;
}

std::string FormatPropertyValue(const CSmartProperty& property, double value) {
    return property.FormatValue(value);
}

int SliderMinimum(const CSmartProperty& property) {
    // The cast truncates toward zero: a bound of 2.7 gives 2.
    return static_cast<int>(property.m_minimum);
}

int SliderMaximum(const CSmartProperty& property) {
    return static_cast<int>(property.m_maximum);
}

int SliderPosition(const CSmartProperty& property) {
    // The value is truncated and then clamped to the truncated bounds, so it always lies within
    // the slider's range.
    return std::clamp(static_cast<int>(property.m_value), SliderMinimum(property),
                      SliderMaximum(property));
}

bool CommitPropertyText(CSmartProperty& property, const std::string& text) {
    // Leaving the edit without typing commits the shown text, which must not round the value.
    if (text == property.FormatValue(property.m_value))
        return false;
    const double typed = ParsePropertyText(text);
    // A number equal to the current value, such as "5" for 5, changes nothing. Text that is not a
    // number reads as 0 and is then clamped into the bounds.
    if (typed == property.m_value)
        return false;
    property.m_value = std::clamp(typed, property.m_minimum, property.m_maximum);
    return true;
}

bool CommitSliderPosition(CSmartProperty& property, int position) {
    // Example: with bounds 0..10, position 12 stores 10; if the value already was 10, nothing
    // changes.
    const double v = std::clamp(double(position), property.m_minimum, property.m_maximum);
    if (v == property.m_value)
        return false;
    property.m_value = v;
    return true;
}

void SetPropertyMode(CSmartProperty& property, PropertyMode mode) {
    property.SetMode(mode);
}

const char* ModeButtonText(PropertyMode mode) {
    switch (mode) {
    case PropertyMode::Graph:
        return "G";
    case PropertyMode::AutoGraph:
        return "A";
    default:
        return "V";
    }
}

const char* WideButtonText(PropertyMode mode) {
    switch (mode) {
    case PropertyMode::Graph:
        return "Select Graph";
    case PropertyMode::AutoGraph:
        return "Edit Auto-Graph";
    default:
        return "";
    }
}

std::string PropertyLabel(const std::string& name, const std::string& unit) {
    return unit.empty() ? name : name + " (" + unit + ")";
}
