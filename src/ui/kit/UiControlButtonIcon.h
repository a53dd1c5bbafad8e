#pragma once
// A button showing an SVG icon, optionally with a text: the toolbar's icon above a text, the
// control bar's icon alone, the graph pane's icon left of a text. UI thread only.

#include "ui/kit/UiControlButton.h"
#include "ui/kit/UiIcon.h"

class CUiControlButtonIcon : public CUiControlButton {
    Q_OBJECT
public:
    enum class Layout { IconAbove, IconLeft };

    explicit CUiControlButtonIcon(QWidget* parent = nullptr, int id = 0);

    /// Sets the icon path (relative to the interface folder) and the text (may be empty).
    void SetIcon(const QString& path, const QString& text = {});
    const QString& IconPath() const { return m_icon.Path(); }
    void SetLayout(Layout layout);
    Layout GetLayout() const { return m_layout; }
    /// Whether the text is drawn; without it the icon is centred and the text becomes the
    /// tool tip (strips too narrow for every text).
    void SetTextShown(bool shown);
    bool IsTextShown() const { return m_textShown; }
    /// The box the icon is drawn into, in widget coordinates.
    QRect IconRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CUiIcon m_icon;
    Layout m_layout = Layout::IconAbove;
    bool m_textShown = true;
};
