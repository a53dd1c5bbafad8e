// A small session built only through the main window — a new track, a segment drawn with the
// mouse, a value typed into the properties pane — saved, reopened and rendered.

#include "FrameTestSupport.h"

#include "audio/engine/AudioMixer.h"
#include "model/SegmentTone.h"
#include "ui/frame/VarnuView.h"
#include "ui/properties/PaneProperties.h"
#include "ui/properties/UiProperty.h"
#include "ui/tracks/PaneTracks.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Press and release carry LeftButton as the button. A move carries NoButton but holds LeftButton,
// so it reads as a drag. A release holds nothing. sendEvent delivers the event at once, before the
// next line runs.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Frames are interleaved stereo, so index 2*f is the left channel only. An empty range gives 0
// instead of dividing by zero.
double Rms(const std::vector<float>& frames, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t f = from; f < to; ++f)
        sum += static_cast<double>(frames[2 * f]) * frames[2 * f];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

} // namespace

TEST(WindowEndToEnd, BuildSaveReopenAndRender) {
    ViewFixture f;
    ScratchFolder folder("end-to-end");

    // A new tone track, shown in the tracks pane.
    f.dialogs.trackKind = 3;
    // The fake dialog answers kind 3. The new track is appended, so its index equals the old
    // count.
    const int before = f.doc.m_tracks.GetCount();
    f.view->Execute(ViewCommand::AddTrack);
    ASSERT_EQ(f.doc.m_tracks.GetCount(), before + 1);
    const int track = before;
    ASSERT_EQ(f.doc.m_tracks.Get(track)->m_kind, 3);

    // A segment drawn on its row from 10 % to about 60 % of the session.
    CPaneTracks* tracks = f.view->Tracks();
    ASSERT_NE(tracks, nullptr);
    const TimeMapping map = tracks->Mapping();
    const int rowHeight = f.view->State().rowHeight;
    // The row's offset from the first visible row, times the row height, plus half a row lands the
    // pointer in the middle of the track's row.
    const int y = static_cast<int>((track - tracks->FirstRow()) * rowHeight) + rowHeight / 2;
    const QPoint press(static_cast<int>(map.XOf(0.1)), y);
    const QPoint release(static_cast<int>(map.XOf(0.6)), y);
    Mouse(tracks, QEvent::MouseButtonPress, press);
    // The drag is sent as three separate moves: 2 px past the press, the midpoint and the release
    // point.
    Mouse(tracks, QEvent::MouseMove, press + QPoint(2, 0));
    Mouse(tracks, QEvent::MouseMove, (press + release) / 2);
    Mouse(tracks, QEvent::MouseMove, release);
    Mouse(tracks, QEvent::MouseButtonRelease, release);
    ASSERT_EQ(f.doc.m_tracks.Get(track)->m_segments.GetCount(), 1);
    // The static_cast relies on the kind-3 track's segment being a CSegmentTone. The 0.02
    // tolerance below allows for the pixel rounding of XOf.
    auto* tone = static_cast<CSegmentTone*>(f.doc.m_tracks.Get(track)->m_segments.Get(0));
    EXPECT_NEAR(tone->m_start, 0.1, 0.02);
    EXPECT_NEAR(tone->m_end, 0.6, 0.02);

    // The carrier typed into the properties pane.
    CUiProperty* carrier = nullptr;
    // The row is found by comparing the property pointer with the drawn segment's carrier. This
    // needs that segment to be the one shown in the pane.
    for (CUiProperty* row : f.view->Properties()->findChildren<CUiProperty*>())
        if (row->Property() == &tone->m_carrier)
            carrier = row;
    ASSERT_NE(carrier, nullptr) << "the selected tone segment's carrier row";
    carrier->CommitText(QStringLiteral("300"));
    EXPECT_DOUBLE_EQ(tone->m_carrier.m_value, 300.0);

    // Saved through the window, reopened from the file.
    const std::string path = folder.File("Built.vsx");
    // The fake file dialog answers the Save As prompt with this queued path.
    f.files.answers.push_back(path);
    f.view->Execute(ViewCommand::SaveSessionAs);
    // A separate document proves the carrier value travelled through the file, not through memory.
    CVarnuDoc reopened;
    ASSERT_TRUE(reopened.OpenSession(path));
    ASSERT_EQ(reopened.m_tracks.GetCount(), before + 1);
    ASSERT_EQ(reopened.m_tracks.Get(track)->m_segments.GetCount(), 1);
    const auto* stored =
        static_cast<const CSegmentTone*>(reopened.m_tracks.Get(track)->m_segments.Get(0));
    EXPECT_DOUBLE_EQ(stored->m_carrier.m_value, 300.0);

    // Rendered: sound inside the drawn segment, silence before it.
    constexpr unsigned kRate = 11025;
    CAudioMixer mixer;
    MixerStartInfo info;
    info.tracks = &reopened.m_tracks;
    info.sampleRate = kRate;
    info.sessionSeconds = reopened.m_sessionSeconds;
    info.brainwaves = &reopened.m_brainwaves;
    info.bilateral = &reopened.m_bilateral;
    info.volumeGraph = &reopened.m_volumeGraph;
    ASSERT_TRUE(mixer.StartExport(info));
    std::vector<float> out;
    // 1000 stereo frames need 2000 floats. PullFrames returns the number of frames filled, and 0
    // ends the loop.
    std::vector<float> block(2 * 1000);
    while (unsigned n = mixer.PullFrames(block.data(), 1000))
        out.insert(out.end(), block.begin(), block.begin() + 2 * n);
    mixer.StopExport();
    // The export ends with the last segment.
    const size_t sessionFrames = static_cast<size_t>(reopened.m_sessionSeconds) * kRate;
    const size_t total = out.size() / 2;
    // The length must be within one second (kRate frames) of the segment's end.
    EXPECT_NEAR(static_cast<double>(total), stored->m_end * sessionFrames, kRate);
    const auto at = [&](double fraction) { return static_cast<size_t>(fraction * sessionFrames); };
    // Ten frames are kept clear of the segment's start. 0.3..0.4 lies well inside the drawn
    // 0.1..0.6.
    EXPECT_LT(Rms(out, 0, at(stored->m_start) - 10), 1e-6);
    EXPECT_GT(Rms(out, at(0.3), at(0.4)), 0.01);
}
