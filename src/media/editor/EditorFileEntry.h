#pragma once
// The file open in the sound editor: where it came from, its format for saving, its frames
// (16-bit stereo, held in a SampleBuffer), and the visible part and selection as fractions of
// the file, with the editor's position arithmetic (a frame index is trunc(frames × fraction),
// a fraction from an index is index / (frames − 1)) and its zoom and scroll steps. UI thread.

#include "media/editor/SampleBuffer.h"

#include <cstdint>
#include <string>

class CEditorFileEntry {
public:
    /// Zooming in stops when the view would show fewer frames than this.
    static constexpr std::uint32_t kMinViewFrames = 10;

    std::string path;
    double duration = 0.0; // seconds
    std::uint32_t frames = 0;
    std::int32_t sampleRate = 0;
    std::int32_t rateIndex = 0;
    std::int32_t fileType = 0;
    std::int32_t compression = 0;
    std::int32_t sampleType = 0;
    bool stereo = true;
    SampleBuffer samples;
    double viewStart = 0.0, viewEnd = 1.0;
    double selectionStart = 0.0, selectionEnd = 0.0;
    double zoom = 1.0;
    bool modified = false;

    /// trunc(frames × fraction), never beyond the frames.
    std::uint32_t FrameAt(double fraction) const;
    /// index / (frames − 1), at most 1; 0 for a file of one frame or none.
    double FractionOf(std::uint64_t index) const;
    /// Takes the frame count from the samples and recomputes the duration.
    void SyncFrames();

    bool HasSelection() const { return selectionEnd > selectionStart; }
    /// Sets the selection, ordered and kept inside 0..1.
    void SetSelection(double start, double end);
    /// The selected frames [first, last) by the index rule.
    void SelectedFrames(std::uint32_t& first, std::uint32_t& last) const;

    void ZoomIn();
    void ZoomOut();
    void ZoomFull();
    /// View = selection, zoom = 1 / its width; nothing for a caret.
    void ZoomToSelection();
    /// Moves the view by 10 % of its width, inside 0..1.
    void ScrollLeft();
    void ScrollRight();

    /// The file position under pixel `x` of a waveform `width` pixels wide showing the view.
    double FractionAtPixel(double x, double width) const;
    /// The pixel of a file position in that waveform.
    double PixelOfFraction(double fraction, double width) const;

private:
    /// Centres a view of width 1 / zoom on `centre`, kept inside 0..1.
    void PlaceView(double centre);
};
