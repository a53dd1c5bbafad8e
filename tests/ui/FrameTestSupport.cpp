/*
 * Implements scratch folders under the test home, the view fixture and two helpers that drive the
 * view through its own commands. The fixture builds the view over its document, presets and fake
 * engine. It marks the first-run help as seen, finishes startup, then clears the modified flag and
 * history so each test starts from an unmodified 60-second session. OpenDemo and SelectKind act
 * through Execute, as the window's input would.
 */
#include "FrameTestSupport.h"

#include "model/DemoSession.h"
#include "services/AppFolders.h"

#include <cstdlib>

// VARNU_HOME is set by the test main. Leftovers from an earlier run are removed before the folder
// is created again.
ScratchFolder::ScratchFolder(const std::string& name)
    : m_path(std::string(std::getenv("VARNU_HOME")) + "/scratch/" + name) {
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

// The error_code overload keeps cleanup from throwing out of the destructor.
ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// Only file names are returned, not full paths, in the order directory_iterator yields them.
std::vector<std::string> ScratchFolder::Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    return names;
}

ViewFixture::ViewFixture() : presets(CAppFolders::UserRoot() + "/My Presets") {
    view = std::make_unique<CVarnuView>(doc, presets, engine, nullptr);
    view->resize(1600, 1000);
    view->show();
    // Keep the first-run help out of the way: it has been shown.
    view->Settings().WriteString("MsgHelp", "1");
    view->FinishStartup();
    doc.m_sessionSeconds = 60;
    // Setting the length after startup would count as an edit, so the modified flag and the undo
    // history are cleared after it.
    doc.SetModified(false);
    view->ResetHistory();
}

ViewFixture::~ViewFixture() {
    view.reset();
}

std::string OpenDemo(ViewFixture& f, const ScratchFolder& folder, const std::string& name) {
    CVarnuDoc demo;
    BuildDemoSession(demo);
    const std::string path = folder.File(name);
    demo.SaveSession(path);
    // The fixture's own session is marked unmodified so that opening is not held up by a save
    // prompt, and the saved path is queued as the open dialog's answer.
    f.doc.SetModified(false);
    f.files.answers.push_back(path);
    f.view->Execute(ViewCommand::OpenSession);
    return path;
}

bool SelectKind(ViewFixture& f, SegmentKind kind) {
    // Tracks are scanned in order. The first track of the kind that has any segment gets its
    // segment 0 selected, and the view is then told of the selection.
    for (int t = 0; t < f.doc.m_tracks.GetCount(); ++t) {
        const CTrack* track = f.doc.m_tracks.Get(t);
        if (track->m_kind == static_cast<int32_t>(kind) && track->m_segments.GetCount() > 0) {
            f.view->Editor().SetSelection(t, 0);
            f.view->Execute(ViewCommand::SegmentSelected);
            return true;
        }
    }
    return false;
}
