// Does every text fit where the kit draws it, at the smallest screen the studio accepts and at
// a common one? The main window with the demo session shows every segment kind's pages and
// every tab; then the dialogs. Each is painted with the kit's text recording on, and checked:
// every drawn text fits its rectangle, no two visible controls overlap, and every control lies
// inside its parent (so inside the window). Needs the fonts of the README's set-up
// (DejaVu Sans); a failure names the size, the page and the control.

#include "FrameTestSupport.h"

#include "audio/device/AudioOptions.h"
#include "model/PresetsController.h"
#include "model/Segment.h"
#include "services/SettingsOptionsStore.h"
#include "ui/dialogs/DlgFade.h"
#include "ui/dialogs/DlgGetName.h"
#include "ui/dialogs/DlgNotes.h"
#include "ui/dialogs/DlgOptions.h"
#include "ui/dialogs/DlgPalette.h"
#include "ui/dialogs/DlgPresets.h"
#include "ui/dialogs/DlgSessionLength.h"
#include "ui/dialogs/DlgTrackType.h"
#include "ui/dialogs/DlgVoiceTexts.h"
#include "ui/dialogs/OptionsHardware.h"
#include "ui/graph/DlgGraphEdit.h"
#include "ui/kit/UiControl.h"
#include "ui/kit/UiDialog.h"
#include "ui/kit/UiDialogMessage.h"
#include "ui/kit/UiDrawnText.h"
#include "ui/properties/DlgAutoGraph.h"
#include "ui/properties/DlgSegmentMusic.h"
#include "ui/properties/PaneProperties.h"
#include "ui/properties/UiProperty.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

namespace {

/// "CUiControlLabel 'Gap (s)'" for messages.
std::string Describe(const QWidget* w) {
    std::ostringstream out;
    // The class name always leads; the object name and the first recorded text follow only when
    // present, so an unnamed control without text is named by its class alone.
    out << w->metaObject()->className();
    if (!w->objectName().isEmpty())
        out << " #" << w->objectName().toStdString();
    const auto texts = UiDrawnTexts::Of(w);
    if (!texts.empty())
        out << " '" << texts.front().text.toStdString() << "'";
    return out.str();
}

// Formats as width x height + x + y; a 70x24 rectangle at (10, 5) gives "70x24+10+5".
std::string Rect(const QRect& r) {
    std::ostringstream out;
    out << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
    return out.str();
}

/// The kit's own pieces, whose places must not collide: controls, property rows and the pages
/// of the properties pane (kit dialogs placed as children).
bool IsControl(const QWidget* w) {
    // Top-level kit dialogs are windows and are checked as roots; only kit dialogs embedded as
    // children, such as the pane's pages, count here beside controls and property rows.
    return qobject_cast<const CUiControl*>(w) || qobject_cast<const CUiProperty*>(w) ||
           (qobject_cast<const CUiDialog*>(w) && !w->isWindow());
}

/// Paints `root` with the text recording on and lists every problem found on it.
std::vector<std::string> Problems(QWidget* root) {
    std::vector<std::string> problems;
    // Only what this paint draws counts.
    UiDrawnTexts::SetRecording(false);
    UiDrawnTexts::SetRecording(true);
    // grab() renders root and its children, and that paint fills the per-widget text records read
    // below.
    root->grab();
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // The root is put first so its own drawn texts are checked too; it is skipped only in the
    // containment check.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // A widget is kept only when its window status matches its role: the root must be a window
        // and the rest must not, so child windows such as popups are left out.
        if (!w->isVisible() || w->isWindow() != (w == root))
            continue;
        for (const UiDrawnText& t : UiDrawnTexts::Of(w)) {
            if (UiDrawnTexts::Fits(t))
                continue;
            // The needed size is measured with the box's width as wrap width and an effectively
            // unlimited height, with vertical alignment removed; a text that wraps to three lines
            // reports its three-line height against the shorter box.
            const QRect need = QFontMetrics(t.font).boundingRect(
                QRect(0, 0, t.box.width(), 100000), t.flags & ~Qt::AlignVertical_Mask, t.text);
            problems.push_back(Describe(w) + ": text '" + t.text.toStdString() + "' needs " +
                               std::to_string(need.width()) + "x" + std::to_string(need.height()) +
                               " but has " + Rect(t.box));
        }
        // geometry() is in parent coordinates, so it is compared with the parent's own rect(); a
        // control flush with the parent's edges passes, one pixel beyond fails.
        if (w == root || !IsControl(w))
            continue;
        const QWidget* parent = w->parentWidget();
        if (!parent->rect().contains(w->geometry()))
            problems.push_back(Describe(w) + " at " + Rect(w->geometry()) +
                               " lies outside its parent " + Describe(parent) + " " +
                               Rect(parent->rect()));
    }
    // Overlapping siblings.
    for (QWidget* w : widgets) {
        // Every visible widget serves as a parent here, not only controls, so controls inside
        // plain containers are compared too.
        if (!w->isVisible())
            continue;
        QList<QWidget*> children;
        // Only direct children are gathered, so controls under different parents are never
        // compared with each other.
        for (QObject* o : w->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && c->isVisible() && IsControl(c))
                children.push_back(c);
        // Each pair is compared once; rectangles that only abut do not intersect in QRect terms,
        // so controls placed edge to edge pass.
        for (int i = 0; i < children.size(); ++i)
            for (int j = i + 1; j < children.size(); ++j)
                if (children[i]->geometry().intersects(children[j]->geometry()))
                    problems.push_back(Describe(children[i]) + " " + Rect(children[i]->geometry()) +
                                       " overlaps " + Describe(children[j]) + " " +
                                       Rect(children[j]->geometry()));
    }
    return problems;
}

// Each problem is a separate non-fatal failure, so one run lists every misfit instead of stopping
// at the first.
void ExpectFits(QWidget* root, const std::string& where) {
    for (const std::string& problem : Problems(root))
        ADD_FAILURE() << where << ": " << problem;
}

// Keeps recording on for a whole test and switches it off when the test ends, also when an ASSERT
// returns early.
class Recording {
public:
    Recording() { UiDrawnTexts::SetRecording(true); }
    ~Recording() { UiDrawnTexts::SetRecording(false); }
};

struct ScreenSize {
    int width;
    int height;
};
// The main-window test runs through these sizes in order.
const ScreenSize kSizes[] = {{1180, 768}, {1600, 1000}};

std::string SizeName(const ScreenSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The kinds selected in turn on the main window; each selection brings up that kind's type page.
const SegmentKind kKinds[] = {
    SegmentKind::Voice, SegmentKind::Music,      SegmentKind::Nature,       SegmentKind::Tone,
    SegmentKind::Noise, SegmentKind::Breathwork, SegmentKind::ExternalAudio};

// Lists one playback and one recording device and reports every reinit and open as successful, so
// the Options dialog built below gets fixed device data.
class NoHardware : public IOptionsHardware {
public:
    std::vector<AudioDeviceInfo> PlaybackDevices() override {
        return {{"Built-in Audio Analog Stereo", true, true}};
    }
    std::vector<AudioDeviceInfo> RecordingDevices() override {
        return {{"Built-in Audio Analog Stereo", true, true}};
    }
    std::vector<std::string> BurningDevices() override { return {}; }
    bool ReinitPlayback(const AudioOptions&) override { return true; }
    bool OpenRecording(int, unsigned) override { return true; }
    void FreeRecording() override {}
};

} // namespace

TEST(LayoutFit, MainWindowPagesAtBothSizes) {
    Recording recording;
    for (const ScreenSize& size : kSizes) {
        // A fresh fixture and scratch folder per size, so nothing laid out at the smaller size
        // carries into the larger one.
        ViewFixture f;
        ScratchFolder folder("layout-fit");
        // The window is sized before the demo opens, so the session is laid out at this size.
        f.view->resize(size.width, size.height);
        OpenDemo(f, folder, "Demo.vsx");
        ExpectFits(f.view.get(), SizeName(size) + " empty selection");
        CPaneProperties* pane = f.view->Properties();
        for (SegmentKind kind : kKinds) {
            const std::string name = KindName(static_cast<int32_t>(kind));
            // A kind that cannot be selected ends the test, since the pages checked below would
            // belong to the previous kind.
            ASSERT_TRUE(SelectKind(f, kind)) << name;
            const char* tabs[] = {"Sound", "Effects", "Brainwaves", "Bilateral"};
            // The tab titles only label messages; the index is what SelectTab receives.
            for (int tab = 0; tab < 4; ++tab) {
                pane->SelectTab(tab);
                const std::string where = SizeName(size) + " " + name + " / " + tabs[tab];
                // Only the music type page has sub-tabs; every other page is checked once per tab.
                auto* music = dynamic_cast<CDlgSegmentMusic*>(pane->VisiblePage());
                if (!music) {
                    ExpectFits(f.view.get(), where);
                    continue;
                }
                const char* musicTabs[] = {"Composition", "Performance", "Orchestra"};
                for (int sub = 0; sub < 3; ++sub) {
                    music->SelectTab(sub);
                    ExpectFits(f.view.get(), where + " / " + musicTabs[sub]);
                }
                // Back to the first sub-tab, and after the loop the pane back to its first tab, so
                // the next kind starts from the same pages.
                music->SelectTab(0);
            }
            pane->SelectTab(0);
        }
    }
}

TEST(LayoutFit, Dialogs) {
    Recording recording;
    QTemporaryDir dir;
    // Both settings files live in a temporary folder that is removed with the test.
    CSettingsStore settings(dir.filePath("user.ini").toStdString(),
                            dir.filePath("machine.ini").toStdString());
    SettingsOptionsStore store(settings);
    AudioOptions options;
    NoHardware hardware;
    std::string notes = "Breathe in.";
    // The tone segment serves both the presets controller and the volume property the Auto-Graph
    // dialog edits.
    auto tone = CreateSegment(static_cast<int32_t>(SegmentKind::Tone));
    CSegmentPresets presets(dir.filePath("presets").toStdString());
    CPresetsController controller(presets, *tone);
    QStringList kinds;
    // Every kind's name in index order, for the Track Type dialog.
    for (int k = 0; k < kSegmentKindCount; ++k)
        kinds << QString::fromUtf8(KindName(k));

    // Each factory builds its dialog only when its turn comes; the [&] lambdas capture locals that
    // outlive the loop.
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> dialogs = {
        {"Options", [&] { return new CDlgOptions(options, store, settings, hardware); }},
        {"Fade In", [] { return new CDlgFade(1, 5.0, false, false); }},
        {"Fade Out (Cross-fade)", [] { return new CDlgFade(2, 5.0, true, true); }},
        {"Segment Name",
         [] { return new CDlgGetName(QStringLiteral("Enter segment name"), QStringLiteral("A")); }},
        {"Notes", [&] { return new CDlgNotes(notes); }},
        {"Palette", [] { return new CDlgPalette(); }},
        {"Session Length", [] { return new CDlgSessionLength(1200); }},
        {"Track Type", [&] { return new CDlgTrackType(kinds); }},
        {"Transcript", [] { return new CDlgVoiceTexts(QStringLiteral("Scripts\r\n")); }},
        {"Presets", [&] { return new CDlgPresets(controller); }},
        {"Auto-Graph", [&] { return new CDlgAutoGraph(tone->m_volume, nullptr); }},
        {"Graph Point", [] { return new CDlgGraphEdit(); }},
        {"Message with text",
         [] {
             // A long advice text with blank lines between paragraphs, checked for wrapping inside
             // the box.
             return new CUiDialogMessage(
                 QStringLiteral("Playback Overload"), QStringLiteral("Playback load 100%."),
                 QStringLiteral("The session is too complex for your computer to play it in "
                                "real-time.\n\nFor better playback performance, please select a "
                                "lower quality setting (sample rate) in the Options window from "
                                "the top toolbar."),
                 int(MessageIcon::Exclamation), MB_OK);
         }},
        {"Message without text",
         [] {
             // The same box without an advice text, which is laid out shorter than one with text.
             return new CUiDialogMessage(QStringLiteral("Segments"),
                                         QStringLiteral("Please select a segment."), {},
                                         int(MessageIcon::Exclamation), MB_OK);
         }},
    };
    for (const auto& [name, make] : dialogs) {
        // unique_ptr deletes each dialog at the end of its turn, before the next is built.
        std::unique_ptr<QWidget> dialog(make());
        dialog->show();
        // Pending events run first, so show-time layout is done before Problems grabs the dialog.
        QApplication::processEvents();
        ExpectFits(dialog.get(), name);
    }
}
