/*
 * A modeless window around one video pane with no margins. Open hands the clock to the pane before
 * opening the file, so the first frame requested already matches the session time.
 */
#include "ui/media/DlgVideo.h"

#include "ui/media/PaneVideo.h"

#include <QVBoxLayout>

CDlgVideo::CDlgVideo(QWidget* parent) : CUiDialog(parent), m_picture(new CPaneVideo(this)) {
    SetCaption(QStringLiteral("Video"));
    SetNominalSize(640, 400);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
}

bool CDlgVideo::Open(const std::string& path, std::function<double()> sessionSeconds) {
    m_picture->SetClock(std::move(sessionSeconds));
    return m_picture->Open(path);
}
