#pragma once
// The splitter above the graph pane: a thin bar; pressing captures the mouse and every move
// while pressed asks the view for a new graph pane height (the view clamps it). UI thread only.

#include "ui/frame/AppPane.h"

class CPaneSplitterGraph : public CAppPane {
    Q_OBJECT
public:
    static constexpr int kId = 20008;
    /// Nominal height, scaled by the display scale.
    static constexpr int kNominalHeight = 5;

    explicit CPaneSplitterGraph(CVarnuView* view);

    bool IsMouseBusy() const override { return m_dragging; }

protected:
    /// Where the splitter's commands go (the view; tests record them).
    virtual intptr_t Notify(ViewCommand command, const ViewArgs& args);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
};
