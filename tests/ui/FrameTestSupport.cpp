#include "FrameTestSupport.h"

#include "services/AppFolders.h"

#include <cstdlib>

ScratchFolder::ScratchFolder(const std::string& name)
    : m_path(std::string(std::getenv("VARNU_HOME")) + "/scratch/" + name) {
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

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
    doc.SetModified(false);
}

ViewFixture::~ViewFixture() {
    view.reset();
}
