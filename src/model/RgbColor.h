#pragma once
// A colour of three bytes kept in the order of a Windows colour reference (blue, green, red);
// files store it as red, green, blue.

#include <cstdint>

struct CRgbColor {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;

    static CRgbColor FromRgb(uint8_t r, uint8_t g, uint8_t b) { return {b, g, r}; }
    /// blue * 65536 + green * 256 + red.
    uint32_t Value() const { return blue * 65536u + green * 256u + red; }
    bool operator==(const CRgbColor&) const = default;
};

/// The usual HSL to RGB conversion, each channel multiplied by 255 and truncated.
CRgbColor HslToRgb(double hue, double saturation, double lightness);
