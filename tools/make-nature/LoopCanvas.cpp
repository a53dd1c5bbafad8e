/*
 * Implements the stereo loop buffer: equal-power panning, wrapping of frame positions, and
 * accumulation of mono events, whole-loop beds and other canvases. Every method adds into m_left
 * and m_right and nothing clears them, so the result is the sum of all calls. Rms then measures
 * that sum.
 */
#include "LoopCanvas.h"

#include <cmath>
#include <numbers>

PanGains Pan(double pan) {
    // The angle runs from 0 to π/2. Pan 0 gives π/4, where cos = sin ≈ 0.707, so left² + right²
    // stays 1 at every position. Pan -1 gives (1, 0).
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    return {std::cos(angle), std::sin(angle)};
}

LoopCanvas::LoopCanvas(std::size_t frames) : m_left(frames, 0.0f), m_right(frames, 0.0f) {}

std::size_t LoopCanvas::Wrap(std::ptrdiff_t frame) const {
    const auto n = static_cast<std::ptrdiff_t>(m_left.size());
    // In C++, % keeps the dividend's sign: with n = 100, frame -3 stays -3 here and becomes 97
    // below.
    frame %= n;
    return static_cast<std::size_t>(frame < 0 ? frame + n : frame);
}

void LoopCanvas::AddMono(std::ptrdiff_t frame, const std::vector<float>& sound, double gain,
                         double pan) {
    const PanGains g = Pan(pan);
    const auto l = static_cast<float>(gain * g.left), r = static_cast<float>(gain * g.right);
    std::size_t at = Wrap(frame);
    for (float v : sound) {
        m_left[at] += l * v;
        m_right[at] += r * v;
        // A sound longer than the loop wraps again and overlaps its own start.
        if (++at == m_left.size())
            at = 0;
    }
}

void LoopCanvas::AddBed(const std::vector<float>& left, const std::vector<float>& right,
                        double gainLeft, double gainRight) {
    const auto l = static_cast<float>(gainLeft), r = static_cast<float>(gainRight);
    // Reads left[i] and right[i] for every frame of this canvas, so the beds must be at least this
    // long.
    for (std::size_t i = 0; i < m_left.size(); ++i) {
        m_left[i] += l * left[i];
        m_right[i] += r * right[i];
    }
}

void LoopCanvas::Mix(const LoopCanvas& other, double gain) {
    AddBed(other.m_left, other.m_right, gain, gain);
}

double LoopCanvas::Rms() const {
    double sum = 0.0;
    for (const auto* side : {&m_left, &m_right})
        for (float v : *side)
            sum += static_cast<double>(v) * v;
    // This is the mean over 2 × frames samples, left and right together; an empty canvas gives 0.
    return m_left.empty() ? 0.0 : std::sqrt(sum / (2.0 * static_cast<double>(m_left.size())));
}
