/*
 * Supplies the shared machinery of the properties pages. Subclasses register widgets as lines
 * through AddRow, AddDroplist and AddLine, and LayoutLines places them top to bottom on each
 * resize, segment change or UpdateLayout. Labelled lines share one label column and property rows
 * share minimum label and edit widths, so controls line up across the page. A sound preview starts
 * in TogglePreview and ends in StopPreview when the end timer fires, a 100 ms check finds the host
 * playing, the page hides, the segment changes or the session starts playing. Keys go to the
 * host's shortcuts first.
 */
#include "ui/properties/DlgPropertiesBase.h"

#include "model/MessageBox.h"
#include "model/VarnuDoc.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlTime.h"
#include "ui/kit/UiStyle.h"
#include "ui/properties/PropertiesHost.h"
#include "ui/properties/UiProperty.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMargin = 8;
constexpr int kGap = 4;
constexpr char kPlayCaption[] = "Play File";
} // namespace

CDlgPropertiesBase::CDlgPropertiesBase(const PropertiesContext& context, QWidget* parent)
    : CUiDialog(parent), m_context(context) {
    // Qt::Widget makes the dialog an embedded child rather than a separate window.
    setWindowFlags(Qt::Widget);
    m_endTimer.setSingleShot(true);
    connect(&m_endTimer, &QTimer::timeout, this, &CDlgPropertiesBase::StopPreview);
    m_tick.setInterval(100);
    connect(&m_tick, &QTimer::timeout, this, &CDlgPropertiesBase::OnPreviewTick);
}

void CDlgPropertiesBase::SetSegment(CSegment* segment) {
    // A preview belongs to the shown segment, so switching segments ends it; setting the same
    // segment again keeps it running.
    if (segment != m_segment)
        StopPreview();
    m_segment = segment;
    Refresh();
    // Labels and value ranges of the rows follow the segment: the columns are set again.
    LayoutLines();
}

void CDlgPropertiesBase::SetPlaying(bool playing) {
    m_playing = playing;
    if (playing)
        StopPreview();
}

CUiProperty* CDlgPropertiesBase::AddRow(int nominalHeight) {
    auto* row = new CUiProperty(this, m_context.host);
    // Each row's change is passed on as the page's PropertyChanged.
    connect(row, &CUiProperty::Changed, this, [this] { emit PropertyChanged(); });
    AddLine({row}, nominalHeight);
    return row;
}

CUiControlDroplist* CDlgPropertiesBase::AddDroplist(const QString& label,
                                                    const QStringList& items) {
    auto* list = new CUiControlDroplist(this);
    list->SetItems(items);
    // Height 30, not stretching and labelled, so the label takes the page's label column.
    AddLine({new CUiControlLabel(label, this), list}, 30, false, true);
    return list;
}

void CDlgPropertiesBase::AddLine(std::vector<QWidget*> widgets, int nominalHeight, bool stretch,
                                 bool labelled) {
    // Lines are only recorded here; placement waits for LayoutLines.
    m_lines.push_back({std::move(widgets), nominalHeight, stretch, labelled});
}

CUiControlButtonText* CDlgPropertiesBase::MakeButton(const QString& text) {
    return new CUiControlButtonText(text, this);
}

void CDlgPropertiesBase::Modified(const char* action) {
    // The document is marked even without a host, and the action text goes with SetModified to the
    // host.
    if (m_context.doc)
        m_context.doc->SetModified(true);
    Send(ViewCommand::SetModified, 0, action);
}

void CDlgPropertiesBase::Send(ViewCommand command, std::int64_t value, const std::string& text) {
    if (!m_context.host)
        return;
    ViewArgs args;
    args.value = value;
    args.text = text;
    m_context.host->Send(command, args);
}

// Each line counts its scaled nominal height plus one gap, with margins above and below; two
// 30-unit lines at scale 1 give 8 + 34 + 34 + 8 = 84. Stretching lines count only their nominal
// height here.
int CDlgPropertiesBase::ContentHeight() const {
    int h = CUiStyle::Scaled(kMargin);
    for (const Line& line : m_lines)
        h += CUiStyle::Scaled(line.height) + CUiStyle::Scaled(kGap);
    return h + CUiStyle::Scaled(kMargin);
}

void CDlgPropertiesBase::resizeEvent(QResizeEvent*) {
    LayoutLines();
}

int CDlgPropertiesBase::LabelWidth(const QWidget* widget) {
    const auto* label = qobject_cast<const CUiControlLabel*>(widget);
    // Only a CUiControlLabel with text needs room; any other widget gives 0.
    if (!label || label->Text().isEmpty())
        return 0;
    return QFontMetrics(label->font()).horizontalAdvance(label->Text()) + CUiStyle::Scaled(8);
}

void CDlgPropertiesBase::UpdateLayout() {
    LayoutLines();
}

void CDlgPropertiesBase::LayoutLines() {
    const int m = CUiStyle::Scaled(kMargin);
    const int gap = CUiStyle::Scaled(kGap);
    const int w = std::max(0, width() - 2 * m);
    // Stretching lines share what the fixed lines leave.
    int fixed = 2 * m, stretching = 0;
    for (const Line& line : m_lines) {
        fixed += CUiStyle::Scaled(line.height) + gap;
        stretching += line.stretch ? 1 : 0;
    }
    // The height left after the fixed lines is split evenly; 100 spare pixels over 3 stretching
    // lines give each 33 more, and the last pixel stays unused.
    const int extra = stretching ? std::max(0, height() - fixed) / stretching : 0;
    // The labels of labelled lines form one column, as wide as the widest label text needs
    // (at most 40 % of the width); a line without a label text gives its list the whole width.
    int column = 0;
    for (const Line& line : m_lines)
        if (line.labelled && line.widgets.size() > 1)
            column = std::max(column, LabelWidth(line.widgets[0]));
    column = std::min(column, int(w * 0.4));
    // Property rows line up their edits and sliders: each takes the page's widest label and
    // value field as its least widths.
    int rowLabel = 0, rowEdit = 0;
    for (const Line& line : m_lines)
        for (QWidget* widget : line.widgets)
            if (auto* row = qobject_cast<CUiProperty*>(widget); row && row->isVisibleTo(this)) {
                rowLabel = std::max(rowLabel, row->LabelNeed());
                rowEdit = std::max(rowEdit, row->EditNeed());
            }
    for (const Line& line : m_lines)
        for (QWidget* widget : line.widgets)
            if (auto* row = qobject_cast<CUiProperty*>(widget))
                row->SetColumnMinimum(rowLabel, rowEdit);
    int y = m;
    for (const Line& line : m_lines) {
        const int h = CUiStyle::Scaled(line.height) + (line.stretch ? extra : 0);
        const int n = static_cast<int>(line.widgets.size());
        int x = m;
        int first = 0;
        if (line.labelled && n > 1) {
            // A labelled line with empty label text hides its label and starts its widgets at the
            // margin.
            const int lw = LabelWidth(line.widgets[0]) > 0 ? column : 0;
            line.widgets[0]->setGeometry(x, y, lw, h);
            line.widgets[0]->setVisible(lw > 0);
            x += lw;
            first = 1;
        }
        const int count = n - first;
        // The remaining widgets split the width from x to the right margin after the gaps; with w
        // = 300, x = 8, gap 4 and two widgets each is (8 + 300 - 8 - 4) / 2 = 148.
        const int each = count > 0 ? (m + w - x - gap * (count - 1)) / count : 0;
        for (int i = first; i < n; ++i) {
            line.widgets[size_t(i)]->setGeometry(x, y, each, h);
            x += each + gap;
        }
        y += h + gap;
    }
}

void CDlgPropertiesBase::TogglePreview(const std::string& path, CUiControlButtonText* button) {
    // While the session plays, Play does nothing; a click on a running preview stops it.
    if (m_playing)
        return;
    if (m_previewing) {
        StopPreview();
        return;
    }
    IPreviewPlayer* player = m_context.player;
    // No player, an empty path or a failed open all give the same message.
    if (!player || path.empty() || !player->Open(path)) {
        ShowMessage(kPlayCaption, "Failed to open the sound file.", {}, MessageIcon::Exclamation,
                    MB_OK);
        return;
    }
    if (!player->Play()) {
        // The file opened but did not play, so it is closed before the message.
        player->Close();
        ShowMessage(kPlayCaption, "Failed to play the sound file.", {}, MessageIcon::Exclamation,
                    MB_OK);
        return;
    }
    m_previewing = true;
    m_previewButton = button;
    // The end timer runs for the file's length rounded up to whole milliseconds, at least 1; a
    // length of 2.0004 gives 2001 ms.
    m_endTimer.start(std::max(1, static_cast<int>(std::ceil(player->Length() * 1000.0))));
    // The tick stops the preview once the host reports the session playing.
    m_tick.start();
    if (button)
        button->SetText(QStringLiteral("Stop"));
}

void CDlgPropertiesBase::StopPreview() {
    // Both timers stop even when no preview runs, so no late timeout can fire.
    m_endTimer.stop();
    m_tick.stop();
    if (!m_previewing)
        return;
    m_previewing = false;
    if (m_context.player)
        m_context.player->Close();
    if (m_previewButton)
        m_previewButton->SetText(QStringLiteral("Play"));
    // The button is forgotten so a later stop does not relabel it.
    m_previewButton = nullptr;
}

void CDlgPropertiesBase::OnPreviewTick() {
    if (m_context.host && m_context.host->IsPlaying())
        StopPreview();
}

void CDlgPropertiesBase::hideEvent(QHideEvent* event) {
    StopPreview();
    CUiDialog::hideEvent(event);
}

void CDlgPropertiesBase::keyPressEvent(QKeyEvent* event) {
    QWidget* focus = QApplication::focusWidget();
    // Delete while an edit or time field has focus is ignored here instead of going to the host's
    // shortcuts.
    const bool inEdit =
        qobject_cast<CUiControlEdit*>(focus) || qobject_cast<CUiControlTime*>(focus);
    if (event->key() == Qt::Key_Delete && inEdit) {
        event->ignore();
        return;
    }
    // The host sees the key first; a key it handles stops here.
    if (m_context.host && m_context.host->HandleKey(event->key(), int(event->modifiers()))) {
        event->accept();
        return;
    }
    // A page is part of the pane: Escape and Enter must not close it.
    event->ignore();
}
