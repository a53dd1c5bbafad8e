#pragma once
// Helpers of the time ruler, scroll and tracks pane tests: a command sink that records what the
// panes send (and deletes the selected segment on DeleteSegment, as the view does), mouse
// events sent straight to a pane, and a fixture with a tracks pane over a new session whose time
// area is 1000 pixels wide (header 136, margin 20) at display scale 1.

#include "model/SegmentKind.h"
#include "model/SegmentPresets.h"
#include "model/SessionEditor.h"
#include "model/TestSupport.h"
#include "model/VarnuDoc.h"
#include "ui/frame/ViewState.h"
#include "ui/kit/UiStyle.h"
#include "ui/tracks/PaneTracks.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>

#include <algorithm>
#include <memory>
#include <vector>

struct RecordedCommand {
    ViewCommand command;
    std::int64_t value;
};

class CommandRecorder {
public:
    explicit CommandRecorder(CSessionEditor* editor = nullptr) : m_editor(editor) {}
    CTimePane::CommandSink Sink() {
        return [this](ViewCommand c, const ViewArgs& a) -> intptr_t {
            sent.push_back({c, a.value});
            if (c == ViewCommand::DeleteSegment && m_editor)
                m_editor->DeleteSegment();
            return 0;
        };
    }
    int Count(ViewCommand c) const {
        return int(std::count_if(sent.begin(), sent.end(),
                                 [c](const RecordedCommand& r) { return r.command == c; }));
    }
    std::vector<ViewCommand> Commands() const {
        std::vector<ViewCommand> list;
        for (const RecordedCommand& r : sent)
            list.push_back(r.command);
        return list;
    }
    std::vector<RecordedCommand> sent;

private:
    CSessionEditor* m_editor;
};

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at,
                      Qt::MouseButtons held = Qt::LeftButton) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    if (type == QEvent::MouseButtonRelease)
        held = Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
inline void Press(QWidget* w, QPoint at) {
    SendMouse(w, QEvent::MouseButtonPress, at);
}
inline void Move(QWidget* w, QPoint at) {
    SendMouse(w, QEvent::MouseMove, at);
}
inline void Hover(QWidget* w, QPoint at) {
    SendMouse(w, QEvent::MouseMove, at, Qt::NoButton);
}
inline void Release(QWidget* w, QPoint at) {
    SendMouse(w, QEvent::MouseButtonRelease, at);
}

/// A segment of the track's kind and colour from `start` to `end` on track `track`, no fades;
/// its index.
inline int AddSegment(CVarnuDoc& doc, int track, double start, double end) {
    CTrack* t = doc.m_tracks.Get(track);
    auto segment = CreateSegment(t->m_kind);
    segment->m_start = start;
    segment->m_end = end;
    segment->m_fadeInSeconds = 0.0;
    segment->m_fadeOutSeconds = 0.0;
    segment->m_colour = t->m_colour;
    return t->m_segments.AddSegment(std::move(segment));
}

class TracksPaneFixture {
public:
    static constexpr int kLeft = 136;   // time area's left edge
    static constexpr int kWidth = 1000; // time area's width

    TracksPaneFixture()
        : presets(QDir::tempPath().toStdString() + "/varnu-tracks-presets"), editor(doc, presets),
          recorder(&editor) {
        CUiStyle::SetDisplayScale(1.0);
        doc.NewSession(); // seven empty tracks, 1200 seconds
        doc.SetModified(false);
        state.visibleStart = 0.0;
        state.visibleEnd = 1.0;
        state.zoom = 1.0;
        state.isReady = true;
        state.trackHeaderWidth = 136;
        state.rightMargin = 20;
        pane = std::make_unique<CPaneTracks>(nullptr, editor);
        pane->SetDocument(&doc, &state);
        pane->SetCommandSink(recorder.Sink());
        pane->resize(kLeft + kWidth + 20, 7 * 65);
        pane->show();
        pane->Reset();
        recorder.sent.clear();
    }

    /// A point in the middle (vertically) of row `row` at session fraction `f`.
    QPoint At(int row, double f) const {
        const TimeMapping map = pane->Mapping();
        return QPoint(map.XOf(f), pane->Rows().Top(row) + 32);
    }
    CSegment* Segment(int track, int index) const {
        return doc.m_tracks.Get(track)->m_segments.Get(index);
    }

    RecordingMessageBox messages;
    CVarnuDoc doc;
    CSegmentPresets presets;
    CSessionEditor editor;
    ViewState state;
    CommandRecorder recorder;
    std::unique_ptr<CPaneTracks> pane;
};
