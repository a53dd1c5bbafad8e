#pragma once
// Base of the properties pages: a modeless child dialog that knows the pane's services and the
// shown segment, stacks its controls in lines over its width, and previews sound files with
// its "Play" button (Play / Stop, stopped at the end of the file or when the session starts
// playing). UI thread only.

#include "ui/frame/ViewCommand.h"
#include "ui/kit/UiDialog.h"
#include "ui/properties/PropertiesContext.h"

#include <QTimer>

#include <string>
#include <vector>

class CSegment;
class CSmartProperty;
class CUiControlButtonText;
class CUiControlDroplist;
class CUiProperty;

class CDlgPropertiesBase : public CUiDialog {
    Q_OBJECT
public:
    explicit CDlgPropertiesBase(const PropertiesContext& context, QWidget* parent = nullptr);

    /// Shows a segment (nullptr: none); calls Refresh.
    virtual void SetSegment(CSegment* segment);
    CSegment* Segment() const { return m_segment; }
    /// Re-reads the segment into the controls.
    virtual void Refresh() {}
    /// The session started or stopped playing: enables the controls and stops a preview.
    virtual void SetPlaying(bool playing);
    /// The page's height for the current width, from its lines.
    int ContentHeight() const;
    /// Whether the pane gives the page the remaining height (lists stretch).
    virtual bool Stretches() const { return false; }

    /// The "Play" preview of a file; `button` shows "Stop" while it plays.
    void TogglePreview(const std::string& path, CUiControlButtonText* button);
    void StopPreview();
    bool IsPreviewing() const { return m_previewing; }
    /// The end-of-file timer of the running preview (0 when none).
    int PreviewTimeoutMs() const { return m_endTimer.isActive() ? m_endTimer.interval() : 0; }

signals:
    /// A property of the page changed (the pane repaints the view).
    void PropertyChanged();

protected:
    /// A new row bound later in Refresh; its changes are reported by PropertyChanged.
    CUiProperty* AddRow(int nominalHeight = 30);
    /// A line with a label and a drop-down list holding `items`.
    CUiControlDroplist* AddDroplist(const QString& label, const QStringList& items);
    /// A line of widgets sharing the width equally; with `labelled` the first widget is a
    /// label in the page's label column (as wide as its widest label, at most 40 % of the
    /// width; an empty label takes no room).
    void AddLine(std::vector<QWidget*> widgets, int nominalHeight = 30, bool stretch = false,
                 bool labelled = false);
    /// A text button of this page (not yet placed).
    CUiControlButtonText* MakeButton(const QString& text);
    /// Places the lines again (after a label text changed).
    void UpdateLayout();
    /// Marks the session modified.
    void Modified(const char* action);
    /// Sends a view command when there is a host.
    void Send(ViewCommand command, std::int64_t value = 0, const std::string& text = {});
    bool IsPlaying() const { return m_playing; }
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    /// The main window's shortcuts work in the pages, except Delete in an edit box; Escape
    /// never closes a page.
    void keyPressEvent(QKeyEvent* event) override;

    PropertiesContext m_context;
    CSegment* m_segment = nullptr;

private:
    struct Line {
        std::vector<QWidget*> widgets;
        int height = 30;
        bool stretch = false;
        bool labelled = false;
    };
    void LayoutLines();
    /// What a line's label needs (0 for no label or an empty one).
    static int LabelWidth(const QWidget* widget);
    void OnPreviewTick();

    std::vector<Line> m_lines;
    bool m_playing = false;
    bool m_previewing = false;
    CUiControlButtonText* m_previewButton = nullptr;
    QTimer m_endTimer;
    QTimer m_tick;
};
