#pragma once
// Base of the main window's panes: a child of the view that knows the document, the shared
// ViewState and the view (to send commands), and splits its width into the track header
// column, the time area and the right margin. Mouse moves over the time area set the hover
// position. UI thread only.

#include "ui/frame/ViewCommand.h"

#include <QWidget>

class CVarnuDoc;
class CVarnuView;
struct ViewState;

class CAppPane : public QWidget {
    Q_OBJECT
public:
    CAppPane(CVarnuView* view, int id);

    /// Right after creation: the document and the view state the pane works on.
    virtual void SetDocument(CVarnuDoc* doc, ViewState* state);
    int Id() const { return m_id; }

    /// x from 0 to trackHeaderWidth.
    QRect HeaderArea() const;
    /// x from trackHeaderWidth to width - rightMargin.
    QRect TimeArea() const;
    /// x from width - rightMargin to width.
    QRect MarginBox() const;
    /// The hover fraction of the visible range for a mouse x, -1 outside the time area.
    double HoverFractionAt(int x) const;
    /// True while the pane is dragging or editing with the mouse (keys are ignored then).
    virtual bool IsMouseBusy() const { return false; }

protected:
    intptr_t Send(ViewCommand command, const ViewArgs& args = {});
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    /// Whether mouse moves over this pane set the hover position.
    virtual bool TracksHover() const { return false; }

    CVarnuView* m_view;
    CVarnuDoc* m_doc = nullptr;
    ViewState* m_state = nullptr;

private:
    int m_id;
};
