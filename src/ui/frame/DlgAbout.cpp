/*
 * Paints the about box by hand. paintEvent stacks the banner image above the version line; when
 * the image could not be loaded, it draws the program name in the title font in its place.
 * resizeEvent keeps the OK button centred near the bottom. The banner is read only once, from the
 * interface folder, when the dialog is built.
 */
#include "ui/frame/DlgAbout.h"

#include "services/Version.h"
#include "ui/frame/DataFolders.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiStyle.h"

#include <QPainter>

CDlgAbout::CDlgAbout(QWidget* parent)
    : CUiDialog(parent), m_banner(DataFolders::Interface() + QStringLiteral("/banner.png")),
      m_ok(new CUiControlButtonText(QStringLiteral("OK"), this)) {
    SetCaption(QStringLiteral("About Varnu Studio"));
    SetNominalSize(480, 300);
    connect(m_ok, &CUiControlButton::Clicked, this, &QDialog::accept);
}

QString CDlgAbout::VersionLine() {
    return QString::asprintf("Version: %s", VersionText().c_str());
}

void CDlgAbout::paintEvent(QPaintEvent* event) {
    CUiDialog::paintEvent(event);
    QPainter painter(this);
    const int margin = CUiStyle::Scaled(14);
    int y = margin;
    if (!m_banner.isNull()) {
        const int w = width() - 2 * margin;
        // The banner is scaled to the inner width and keeps its aspect ratio: an 800×200 image in
        // 452 pixels gets h = 113. max(1) avoids dividing by a zero width.
        const int h = m_banner.height() * w / std::max(1, m_banner.width());
        painter.drawImage(QRect(margin, y, w, h), m_banner);
        y += h + margin;
    } else {
        painter.setFont(CUiStyle::TitleFont());
        painter.setPen(CUiStyle::Accent());
        painter.drawText(QRect(margin, y, width() - 2 * margin, CUiStyle::Scaled(40)),
                         Qt::AlignCenter, QStringLiteral("Varnu Studio"));
        // y moves past whatever was drawn in either branch, so the version line always lands below
        // it.
        y += CUiStyle::Scaled(40) + margin;
    }
    painter.setFont(CUiStyle::Font());
    painter.setPen(CUiStyle::Text());
    painter.drawText(QRect(margin, y, width() - 2 * margin, CUiStyle::Scaled(24)), Qt::AlignCenter,
                     VersionLine());
}

void CDlgAbout::resizeEvent(QResizeEvent* event) {
    const int w = CUiStyle::Scaled(70);
    const int h = CUiStyle::Scaled(24);
    // OK is centred across the width and sits Scaled(14) above the bottom edge, the same margin
    // the painted content uses.
    m_ok->setGeometry((width() - w) / 2, height() - h - CUiStyle::Scaled(14), w, h);
    CUiDialog::resizeEvent(event);
}
