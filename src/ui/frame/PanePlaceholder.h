#pragma once
// A pane of the main window whose editing surface is still to come (time ruler, scroll pane,
// tracks, graph, properties, splitters): it takes its place in the layout, paints the pane
// background with its name, keeps the hover position over its time area, and as a splitter
// sends the drag commands to the view. UI thread only.

#include "ui/frame/AppPane.h"

class CPanePlaceholder : public CAppPane {
    Q_OBJECT
public:
    enum class Role { Plain, TimeArea, GraphSplitter, PropertiesSplitter };

    CPanePlaceholder(CVarnuView* view, int id, const QString& name, Role role);

    Role GetRole() const { return m_role; }
    const QString& Name() const { return m_name; }
    bool IsMouseBusy() const override { return m_dragging; }

    /// The first track row shown (tracks pane), kept inside the track list.
    int FirstRow() const { return m_firstRow; }
    void ScrollRows(int rows, int rowCount);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool TracksHover() const override { return m_role == Role::TimeArea; }

private:
    QString m_name;
    Role m_role;
    bool m_dragging = false;
    int m_firstRow = 0;
};
