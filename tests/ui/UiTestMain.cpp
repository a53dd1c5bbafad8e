// Entry point of the UI tests: a QApplication on the offscreen platform (set when the
// environment does not choose one), a private runtime folder, and the icons of data/ui.

#include "ui/kit/UiIconCache.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string runtime =
        QDir::tempPath().toStdString() + "/varnu-ui-test-" + std::to_string(getuid());
    mkdir(runtime.c_str(), 0700);
    chmod(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    CUiIconCache::Instance().SetInterfaceFolder(QStringLiteral(VARNU_UI_DATA_DIR));
    return RUN_ALL_TESTS();
}
