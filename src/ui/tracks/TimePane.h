#pragma once
// Base of the panes that show the session's time axis (time ruler, scroll pane, tracks): the
// shared time mapping of the pane's time area, the hover position kept on every mouse move, the
// hover and play position line, and the way commands reach the view. UI thread only.

#include "ui/frame/AppPane.h"
#include "ui/tracks/TimeMapping.h"

#include <functional>

class CTimePane : public CAppPane {
    Q_OBJECT
public:
    using CommandSink = std::function<intptr_t(ViewCommand, const ViewArgs&)>;

    CTimePane(CVarnuView* view, int id);

    /// Where the pane's commands go instead of the view (a pane shown on its own).
    void SetCommandSink(CommandSink sink) { m_sink = std::move(sink); }
    /// The mixer's current position as a session fraction, asked while playing.
    void SetPlayPositionSource(std::function<double()> source) { m_playSource = std::move(source); }

    /// The time geometry of this pane's time area.
    TimeMapping Mapping() const;
    /// The display scale every fixed size is multiplied by.
    static double Scale();
    /// The session length in seconds (0 without a document).
    int SessionSeconds() const;

protected:
    intptr_t Notify(ViewCommand command, const ViewArgs& args = {});
    intptr_t Notify(ViewCommand command, std::int64_t value);
    /// The play position as a session fraction (-1 when unknown).
    double PlayFraction() const;
    /// The one-pixel hover or play position line from the top down to `bottom`, drawn only
    /// while the view is ready.
    void DrawPositionLine(QPainter& painter, const QColor& colour, int bottom) const;
    /// Sets the hover position for a mouse x and tells the view.
    void UpdateHover(int x);
    void leaveEvent(QEvent* event) override;

private:
    CommandSink m_sink;
    std::function<double()> m_playSource;
};
