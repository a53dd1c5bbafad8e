// The main window around the view: title, the save prompt before new, open and closing, save
// and save as through the scripted file dialogs, the help window with its first-run showing,
// the toolbar while playing, the about text and the splash geometry.

#include "FrameTestSupport.h"

#include "ui/frame/DlgAbout.h"
#include "ui/frame/DlgHelp.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/PaneControlbar.h"
#include "ui/frame/PaneToolbar.h"
#include "ui/frame/SplashWindow.h"
#include "ui/frame/WndToolbarHelp.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

// Returns the first recorded message with the save-changes headline, or null if none was shown;
// the pointer is into box.shown.
const MessageRequest* FindPrompt(const RecordingMessageBox& box) {
    for (const MessageRequest& r : box.shown)
        if (r.headline == "The session was modified. Do you want to save the changes?")
            return &r;
    return nullptr;
}

} // namespace

TEST(FrameWindow, TitleFollowsTheDocument) {
    ViewFixture f;
    EXPECT_EQ(f.view->WindowTitle(), "Untitled - Varnu Studio");
    ScratchFolder folder("title");
    f.files.answers = {folder.File("My Session")};
    f.view->Execute(ViewCommand::SaveSessionAs);
    // The answer had no extension; Save As added ".vsx", and the title shows the file name with
    // it.
    EXPECT_EQ(f.view->WindowTitle(), "My Session.vsx - Varnu Studio");

    // The view is handed to the frame, so the fixture's destructor no longer deletes it.
    auto* view = f.view.release();
    CMainFrame frame(view, nullptr);
    EXPECT_EQ(frame.windowTitle(), "My Session.vsx - Varnu Studio");
    EXPECT_EQ(frame.minimumSize(), QSize(1180, 768));
    // A scale of 1.5 multiplies both sides of the 1180 x 768 minimum: 1770 x 1152.
    EXPECT_EQ(CMainFrame::MinimumSizeFor(1.5), QSize(1770, 1152));
    EXPECT_EQ(frame.findChild<QMenuBar*>(), nullptr);
}

TEST(FrameWindow, SaveAsThenSaveWritesIntoTheChosenFolder) {
    ViewFixture f;
    ScratchFolder folder("save");
    AddToneSegment(f.doc, 0.1, 0.2);
    f.doc.SetModified(true);

    // An untitled session always asks for a name.
    f.files.answers = {folder.File("My Session")};
    // Execute returns 1 for a completed save and 0 for a cancelled one.
    EXPECT_EQ(f.view->Execute(ViewCommand::SaveSession), 1);
    ASSERT_EQ(f.files.requests.size(), 1u);
    const FileDialogRequest& r = f.files.requests[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.defaultExtension, "vsx");
    EXPECT_EQ(r.initialName, "Untitled");
    EXPECT_EQ(r.filter, "Varnu Session Files (*.vsx)|*.vsx||");
    // The file is written under the chosen name with the default extension added.
    EXPECT_TRUE(std::filesystem::exists(folder.File("My Session.vsx")));
    EXPECT_FALSE(f.doc.IsModified());
    std::string remembered;
    ASSERT_TRUE(f.view->Settings().ReadString("FolderSessions", remembered));
    EXPECT_EQ(remembered, folder.Path());

    // A titled session is saved again without a dialog.
    std::filesystem::remove(folder.File("My Session.vsx"));
    f.doc.SetModified(true);
    EXPECT_EQ(f.view->Execute(ViewCommand::SaveSession), 1);
    EXPECT_EQ(f.files.requests.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder.File("My Session.vsx")));

    // A cancelled Save As changes nothing.
    f.doc.SetModified(true);
    // The answer queue is empty, so the scripted dialog reports cancel.
    EXPECT_EQ(f.view->Execute(ViewCommand::SaveSessionAs), 0);
    EXPECT_TRUE(f.doc.IsModified());
}

TEST(FrameWindow, SavePromptBeforeNewSession) {
    struct Case {
        const char* name;
        std::deque<int> answers;
        std::deque<std::string> files;
        bool sessionReplaced;
        bool fileWritten;
    };
    // Each row gives the prompt answer, the file dialog answers, and whether the session should be
    // replaced and the file written.
    const Case cases[] = {
        {"no", {MB_No}, {}, true, false},
        {"cancel", {MB_Cancel}, {}, false, false},
        {"yes and saved", {MB_Yes}, {"NAME"}, true, true},
        {"yes but the save dialog cancelled", {MB_Yes}, {""}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh fixture and folder, so no state carries over between rows.
        ViewFixture f;
        ScratchFolder folder("prompt");
        AddToneSegment(f.doc, 0.1, 0.2);
        f.doc.SetModified(true);
        f.messages.answers = c.answers;
        for (const std::string& file : c.files)
            f.files.answers.push_back(file == "NAME" ? folder.File("Kept") : file);

        f.view->Execute(ViewCommand::NewSession);

        const MessageRequest* prompt = FindPrompt(f.messages);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->caption, "Session");
        EXPECT_EQ(prompt->icon, MessageIcon::Question);
        EXPECT_EQ(prompt->buttons, MB_Yes | MB_No | MB_Cancel);
        // Track 3 is the tone track holding the one added segment; a replaced session has none.
        EXPECT_EQ(f.doc.m_tracks.Get(3)->m_segments.GetCount(), c.sessionReplaced ? 0 : 1);
        EXPECT_EQ(std::filesystem::exists(folder.File("Kept.vsx")), c.fileWritten);
    }
}

TEST(FrameWindow, OpenAsksToSaveThenReadsTheChosenFile) {
    ViewFixture f;
    ScratchFolder folder("open");
    {
        CVarnuDoc other;
        other.NewSession();
        AddToneSegment(other, 0.2, 0.4);
        ASSERT_TRUE(other.SaveSession(folder.File("Other.vsx")));
    }
    f.doc.SetModified(true);
    // "No" discards the modified session without saving it.
    f.messages.answers = {MB_No};
    f.files.answers = {folder.File("Other.vsx")};
    f.view->Execute(ViewCommand::OpenSession);

    EXPECT_NE(FindPrompt(f.messages), nullptr);
    ASSERT_EQ(f.files.requests.size(), 1u);
    const FileDialogRequest& r = f.files.requests[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.title, "Open a session file");
    EXPECT_EQ(r.defaultExtension, "vsx");
    EXPECT_EQ(r.initialName, "*.vsx");
    EXPECT_EQ(f.doc.m_tracks.Get(3)->m_segments.GetCount(), 1);
    EXPECT_EQ(f.view->WindowTitle(), "Other.vsx - Varnu Studio");
    std::string remembered;
    ASSERT_TRUE(f.view->Settings().ReadString("FolderSessions", remembered));
    EXPECT_EQ(remembered, folder.Path());
    // The opened session is shown whole, up to the end fraction 1.0.
    EXPECT_EQ(f.view->State().visibleEnd, 1.0);

    // Cancelling the file dialog leaves the new empty session.
    f.files.answers = {""};
    f.view->Execute(ViewCommand::OpenSession);
    EXPECT_EQ(f.doc.m_tracks.Get(3)->m_segments.GetCount(), 0);
    EXPECT_EQ(f.view->WindowTitle(), "Untitled - Varnu Studio");
}

TEST(FrameWindow, ClosingAsksToSaveAndCancelKeepsTheWindow) {
    ViewFixture f;
    auto* view = f.view.release();
    CMainFrame frame(view, nullptr);
    int released = 0;
    frame.SetOnClosed([&released] { ++released; });
    frame.show();
    AddToneSegment(f.doc, 0.1, 0.2);
    // Playback is started first so the close has to stop it before asking.
    view->Execute(ViewCommand::Play);
    f.doc.SetModified(true);

    f.messages.answers = {MB_Cancel};
    // close() returns false when the prompt is cancelled, and the closed callback is not run.
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(view->State().isPlaying); // closing stopped playback first
    EXPECT_EQ(released, 0);

    f.messages.answers = {MB_No};
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(f.doc.IsModified());
    EXPECT_EQ(released, 1);
    // Exactly one prompt for each of the two close attempts.
    EXPECT_EQ(f.messages.shown.size(), 2u);
}

TEST(FrameWindow, ToolbarIsInertWhilePlayingExceptViewAndHelp) {
    ViewFixture f;
    AddToneSegment(f.doc, 0.1, 0.2);
    CPaneToolbar* toolbar = f.view->Toolbar();
    // Button 11 is Export; it reaches RunExport, which records the path.
    toolbar->ClickButton(11); // Export
    EXPECT_EQ(f.dialogs.exportPaths.size(), 1u);

    f.view->Controlbar()->ClickButton(0); // play
    ASSERT_TRUE(f.view->State().isPlaying);
    toolbar->ClickButton(11); // Export: inert
    // Button 13 would reach OpenDialog, so an empty opened list shows it did nothing during
    // playback.
    toolbar->ClickButton(13); // Options: inert
    EXPECT_EQ(f.dialogs.exportPaths.size(), 1u);
    EXPECT_TRUE(f.dialogs.opened.empty());
    EXPECT_TRUE(f.view->State().isPlaying);

    // Button 14 is Help, which still works while playing.
    toolbar->ClickButton(14); // Help works
    ASSERT_NE(f.view->HelpWindow(), nullptr);
    EXPECT_TRUE(f.view->HelpWindow()->isVisible());
    f.view->HelpWindow()->close();

    f.view->Controlbar()->ClickButton(2); // stop
    EXPECT_FALSE(f.view->State().isPlaying);
    // After stopping, controlbar button 6 zooms in again.
    f.view->Controlbar()->ClickButton(6); // zoom in
    EXPECT_EQ(f.view->State().zoom, 2.0);
}

TEST(FrameWindow, HelpWindowNavigatesTheHelpPages) {
    ViewFixture f;
    f.view->Execute(ViewCommand::ShortcutKeys);
    CDlgHelp* help = f.view->HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Varnu Help");
    EXPECT_TRUE(help->CurrentPage().toLocalFile().endsWith("/help_files/KeyboardShortcuts.html"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Keyboard shortcuts"));
    // The help window keeps a minimum size of 270 x 614.
    EXPECT_EQ(help->minimumSize(), QSize(270, 614));

    // Home, then back and forward, walk the page history in order.
    help->GoHome();
    EXPECT_TRUE(help->CurrentPage().toLocalFile().endsWith("/index.html"));
    help->GoBack();
    EXPECT_TRUE(help->CurrentPage().toLocalFile().endsWith("/KeyboardShortcuts.html"));
    help->GoForward();
    EXPECT_TRUE(help->CurrentPage().toLocalFile().endsWith("/index.html"));

    // The main window's shortcuts work while the help window has the focus.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F, Qt::NoModifier);
    f.view->Execute(ViewCommand::ZoomIn);
    QCoreApplication::sendEvent(help->Browser(), &key);
    // The zoom returns to 1.0 only if the F key sent to the help browser reached the main window's
    // shortcut.
    EXPECT_EQ(f.view->State().zoom, 1.0);

    // "Only if visible" leaves a hidden help window alone.
    help->hide();
    ViewArgs args;
    args.text = "Export";
    // A value of 1 means "only if visible", so the hidden window stays hidden; a value of 0 shows
    // it at the topic's page.
    args.value = 1;
    f.view->Execute(ViewCommand::ShowHelpTopic, args);
    EXPECT_FALSE(help->isVisible());
    args.value = 0;
    f.view->Execute(ViewCommand::ShowHelpTopic, args);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->CurrentPage().toLocalFile().endsWith("/Export.html"));
}

TEST(FrameWindow, EveryLinkedHelpPageExists) {
    // The topics the studio opens by name, and every page the pages link to.
    const std::filesystem::path pages =
        std::filesystem::path(VARNU_SOURCE_DATA_DIR) / "help" / "help_files";
    // The topics opened by name are checked first.
    std::vector<std::string> files = {
        "index.html",         "KeyboardShortcuts.html", "SegmentAutoFade.html",
        "SessionLength.html", "SessionTranscript.html", "EditingSessionNotes.html"};
    // Only links to plain letter names ending in .html are captured; links with paths, digits or
    // anchors are not matched.
    const std::regex link("href=\"([A-Za-z]+\\.html)\"");
    // Every file in the folder is read, and each captured name is added to the list.
    for (const auto& entry : std::filesystem::directory_iterator(pages)) {
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it)
            files.push_back((*it)[1]);
    }
    for (const std::string& file : files)
        EXPECT_TRUE(std::filesystem::exists(pages / file)) << file;
}

TEST(FrameWindow, FirstRunHelpShowsOnce) {
    RecordingMessageBox messages;
    FakePlaybackEngine engine;
    CVarnuDoc doc;
    CSegmentPresets presets;
    // This builds the view without the fixture, so MsgHelp can be set to "0" (not yet shown)
    // before startup.
    CVarnuView first(doc, presets, engine, nullptr);
    first.Settings().WriteString("MsgHelp", "0");
    first.FinishStartup();
    ASSERT_NE(first.HelpWindow(), nullptr);
    EXPECT_TRUE(first.HelpWindow()->isVisible());
    EXPECT_TRUE(first.State().isReady);

    CVarnuView second(doc, presets, engine, nullptr);
    second.FinishStartup();
    // The second view starts after the first has shown the help, so no help window is created.
    EXPECT_EQ(second.HelpWindow(), nullptr);
}

TEST(FrameWindow, AboutAndSplash) {
    EXPECT_EQ(CDlgAbout::VersionLine(), "Version: 7.12");
    // On a 1920 x 1080 screen the 2:1 image is scaled to a quarter of the width, 480 x 240, and
    // centred at (1920-480)/2 = 720 and (1080-240)/2 = 420.
    EXPECT_EQ(CSplashWindow::SplashRect(QRect(0, 0, 1920, 1080), QSize(800, 400)),
              QRect(720, 420, 480, 240));
    // A quarter of 1366 is 341.5, and the width is 341.
    EXPECT_EQ(CSplashWindow::SplashRect(QRect(0, 0, 1366, 768), QSize(3, 1)).width(), 341);
    // When the image file is missing there is no image, and ShowSplash declines.
    CSplashWindow missing("/nonexistent/splash.png");
    EXPECT_FALSE(missing.HasImage());
    EXPECT_FALSE(missing.ShowSplash());
}

TEST(FrameWindow, DisplayChangePlacesTheVideoWindowAgainLater) {
    ViewFixture f;
    f.view->OnDisplayChange();
    // The display change only starts a one-shot timer; no dialog is opened yet.
    EXPECT_TRUE(f.view->IsDisplayTimerActive());
    EXPECT_TRUE(f.dialogs.opened.empty());
    // Wait for the one-shot timer (generous limit; only the outcome is checked).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Events are processed in 50 ms slices until the timer asks for VideoPlace or 20 seconds pass.
    while (f.dialogs.opened.empty() && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(f.dialogs.opened, std::vector<ViewCommand>{ViewCommand::VideoPlace});
}
