#pragma once
// The sound editor's waveform: a time ruler along the top with minute:second labels, then the
// left and right channels of the visible part of the file as one min/max bar per pixel column,
// the selection shaded over them and the play position as a line. A press sets a caret, a drag
// selects, Shift+press extends the selection; the wheel scrolls the view. UI thread only.

#include <QWidget>

class CEditorFileEntry;

class CEditorWaveView : public QWidget {
    Q_OBJECT
public:
    /// Nominal height of the ruler.
    static constexpr int kRulerHeight = 24;
    static QColor WaveColour();
    static QColor SelectionColour();

    explicit CEditorWaveView(QWidget* parent = nullptr);

    /// The file shown (not owned; null shows an empty field).
    void SetEntry(CEditorFileEntry* entry);
    /// The play position as a fraction of the file; < 0 hides the line.
    void SetPlayPosition(double fraction);
    /// The waveform area below the ruler.
    QRect WaveArea() const;

signals:
    /// The user changed the selection.
    void SelectionChanged();
    /// The wheel asked to scroll the view: negative left, positive right.
    void ScrollRequested(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void PaintRuler(QPainter& painter, const QRect& area);
    void PaintChannels(QPainter& painter, const QRect& area);
    double FractionAt(int x) const;

    CEditorFileEntry* m_entry = nullptr;
    double m_play = -1.0;
    bool m_dragging = false;
    double m_anchor = 0.0;
};
