/*
 * Converts HSL to a colour by the two-bound method. q and p are the upper and lower channel
 * levels. Each channel reads the hue shifted by a third, and HueToChannel wraps that shifted hue
 * back by one turn.
 */
#include "model/RgbColor.h"

namespace {
double HueToChannel(double p, double q, double t) {
    if (t < 0.0)
        t += 1.0;
    if (t > 1.0)
        t -= 1.0;
    if (t < 1.0 / 6.0)
        return p + (q - p) * 6.0 * t;
    if (t < 1.0 / 2.0)
        return q;
    if (t < 2.0 / 3.0)
        return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

// Truncates: 1.0 gives 255, 0.999 gives 254.
uint8_t ToByte(double v) { return static_cast<uint8_t>(static_cast<int>(v * 255.0)); }
} // namespace

CRgbColor HslToRgb(double hue, double saturation, double lightness) {
    // With no saturation every channel equals the lightness, e.g. 0.5 gives grey 127.
    if (saturation == 0.0) {
        uint8_t grey = ToByte(lightness);
        return CRgbColor::FromRgb(grey, grey, grey);
    }
    double q = lightness <= 0.5 ? lightness * (1.0 + saturation)
                                : lightness + saturation - lightness * saturation;
    double p = 2.0 * lightness - q;
    return CRgbColor::FromRgb(ToByte(HueToChannel(p, q, hue + 1.0 / 3.0)),
                              ToByte(HueToChannel(p, q, hue)),
                              ToByte(HueToChannel(p, q, hue - 1.0 / 3.0)));
}
