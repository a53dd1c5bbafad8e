#pragma once
// A row of tabs laid out left to right from their texts; the tab under the mouse is
// highlighted; a click selects it and sends TabClicked(index) (+3). UI thread only.

#include "ui/kit/UiControl.h"

#include <QStringList>

class CUiControlTabs : public CUiControl {
    Q_OBJECT
public:
    explicit CUiControlTabs(QWidget* parent = nullptr, int id = 0);

    /// Adds a tab and returns its index.
    int AddTab(const QString& text);
    int Count() const { return int(m_texts.size()); }
    QString TabText(int index) const { return m_texts.value(index); }
    /// Selects a tab without notifying (out of range: ignored).
    void SelectTab(int index);
    int Selected() const { return m_selected; }
    /// The rectangle of a tab; the tab under a point (-1 when none).
    QRect TabRect(int index) const;
    int TabAt(const QPoint& point) const;

signals:
    void TabClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void HoverChanged() override;

private:
    QStringList m_texts;
    int m_selected = -1;
    int m_hoverTab = -1;
};
