/*
 * Shows an update offer and forwards every button to a CUpdateDialogController, for which it
 * implements the view interface. The controller calls back ShowDownloading, ShowProgress and
 * CloseDialog to change the widgets and end the modal run. It calls RequestPoll from its download
 * thread, and that call is turned into a queued Poll on the dialog's thread. Escape, the close box
 * and Cancel all go through RequestClose, so the controller decides when the dialog closes.
 */
#include "ui/dialogs/DlgSoftwareUpdate.h"

#include "ui/dialogs/DialogUnits.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlProgress.h"

#include <QKeyEvent>
#include <QMetaObject>

namespace {
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

CDlgSoftwareUpdate::CDlgSoftwareUpdate(const UpdateOffer& offer, OpenUrlFunction openUrl,
                                       CUpdaterLauncher launcher, std::string downloadFolder,
                                       QWidget* parent)
    : CUiDialog(parent), m_installedLabel(new CUiControlLabel(
                             QString::fromLatin1(CUpdateDialogController::kInstalledLabel), this)),
      m_installedValue(new CUiControlLabel(this)),
      m_availableLabel(
          new CUiControlLabel(QString::fromLatin1(CUpdateDialogController::kAvailableLabel), this)),
      m_availableValue(new CUiControlLabel(this)),
      m_description(new CUiControlLabel(Text(CUpdateDialogController::DescriptionText()), this)),
      m_progress(new CUiControlProgress(this)),
      m_timeLabel(new CUiControlLabel(QStringLiteral("Time remaining"), this)),
      m_timeValue(new CUiControlLabel(this)),
      m_sizeLabel(new CUiControlLabel(QStringLiteral("Size remaining"), this)),
      m_sizeValue(new CUiControlLabel(this)),
      m_updateNow(new CUiControlButtonText(QStringLiteral("Update now"), this)),
      m_whatsNew(new CUiControlButtonText(QStringLiteral("What's new?"), this)),
      m_remindLater(new CUiControlButtonText(QStringLiteral("Remind me later"), this)),
      m_cancel(new CUiControlButtonText(QStringLiteral("Cancel"), this)),
      m_openUrl(std::move(openUrl)),
      m_controller(std::make_unique<CUpdateDialogController>(offer, *this, std::move(launcher),
                                                             std::move(downloadFolder))) {
    SetCaption(QString::fromLatin1(CUpdateDialogController::kCaption));
    resize(DialogUnits::X(300), DialogUnits::Y(215));
    m_installedValue->SetText(Text(m_controller->InstalledVersionText()));
    m_availableValue->SetText(Text(m_controller->AvailableVersionText()));
    m_availableValue->SetTitle(true);
    m_description->SetWordWrap(true);
    m_description->SetAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The download widgets and "Cancel" appear only with "Update now".
    for (QWidget* widget : {static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_timeLabel),
                            static_cast<QWidget*>(m_timeValue), static_cast<QWidget*>(m_sizeLabel),
                            static_cast<QWidget*>(m_sizeValue), static_cast<QWidget*>(m_cancel)})
        widget->hide();

    connect(m_updateNow, &CUiControlButton::Clicked, this, [this] { m_controller->UpdateNow(); });
    connect(m_whatsNew, &CUiControlButton::Clicked, this, [this] {
        // Without a URL opener the button does nothing.
        if (m_openUrl)
            m_openUrl(m_controller->WhatsNewUrl());
    });
    connect(m_remindLater, &CUiControlButton::Clicked, this,
            [this] { m_controller->RemindLater(); });
    // Cancel takes the same path as Escape and the close box.
    connect(m_cancel, &CUiControlButton::Clicked, this, [this] { m_controller->RequestClose(); });
}

CDlgSoftwareUpdate::~CDlgSoftwareUpdate() {
    // Join the download while this object can still take the thread's last RequestPoll.
    m_controller.reset();
}

int CDlgSoftwareUpdate::Run(const UpdateOffer& offer, OpenUrlFunction openUrl, QWidget* parent) {
    CDlgSoftwareUpdate dialog(offer, std::move(openUrl), CUpdaterLauncher(), {}, parent);
    // The launcher is default-constructed and the folder is empty, so downloads go to the
    // temporary folder. The returned value is whatever CloseDialog passed to done.
    dialog.CentreOnParent();
    return dialog.exec();
}

void CDlgSoftwareUpdate::RequestPoll() {
    // Called on the download thread: the controller is only touched on the dialog's thread.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Once the destructor has reset the controller, a queued Poll that still runs finds it
            // null and does nothing.
            if (m_controller)
                m_controller->Poll();
        },
        Qt::QueuedConnection);
}

void CDlgSoftwareUpdate::ShowDownloading() {
    m_updateNow->hide();
    m_whatsNew->hide();
    m_remindLater->hide();
    m_cancel->show();
    // Starts the bar at zero and blanks the values, so nothing shows until the first ShowProgress.
    m_progress->SetPosition(0.0);
    m_timeValue->SetText({});
    m_sizeValue->SetText({});
    for (QWidget* widget : {static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_timeLabel),
                            static_cast<QWidget*>(m_timeValue), static_cast<QWidget*>(m_sizeLabel),
                            static_cast<QWidget*>(m_sizeValue)})
        widget->show();
}

void CDlgSoftwareUpdate::ShowProgress(double fraction, const std::string& timeRemaining,
                                      const std::string& sizeRemaining) {
    m_progress->SetPosition(fraction);
    m_timeValue->SetText(Text(timeRemaining));
    m_sizeValue->SetText(Text(sizeRemaining));
}

void CDlgSoftwareUpdate::CloseDialog(int result) {
    // Calls done directly, not reject, so closing does not loop back to RequestClose through the
    // reject override.
    done(result);
}

void CDlgSoftwareUpdate::reject() {
    // Does not call the base reject, so nothing here closes the dialog; it ends through
    // CloseDialog.
    m_controller->RequestClose();
}

void CDlgSoftwareUpdate::keyPressEvent(QKeyEvent* event) {
    // Escape is consumed only during a download; otherwise the key goes on to CUiDialog.
    if (event->key() == Qt::Key_Escape && m_controller->IsDownloading()) {
        event->accept();
        return;
    }
    CUiDialog::keyPressEvent(event);
}

void CDlgSoftwareUpdate::resizeEvent(QResizeEvent* event) {
    using namespace DialogUnits;
    const int margin = X(10);
    const int w = width() - 2 * margin;
    const int labelWidth = X(110);
    const int valueX = margin + labelWidth;
    const int valueWidth = w - labelWidth;
    m_installedLabel->setGeometry(margin, Y(10), labelWidth, Y(12));
    m_installedValue->setGeometry(valueX, Y(10), valueWidth, Y(12));
    m_availableLabel->setGeometry(margin, Y(26), labelWidth, Y(14));
    m_availableValue->setGeometry(valueX, Y(26), valueWidth, Y(14));

    const int bh = Y(14);
    const int by = height() - Y(8) - bh;
    // The download area takes Y(50) above the buttons: the bar at its top, the time row Y(14)
    // below it and the size row Y(26) below it.
    const int downloadTop = by - Y(50);
    // The description runs from Y(46) down to Y(4) above the bar.
    m_description->setGeometry(margin, Y(46), w, downloadTop - Y(50));
    m_progress->setGeometry(margin, downloadTop, w, Y(10));
    m_timeLabel->setGeometry(margin, downloadTop + Y(14), labelWidth, Y(10));
    m_timeValue->setGeometry(valueX, downloadTop + Y(14), valueWidth, Y(10));
    m_sizeLabel->setGeometry(margin, downloadTop + Y(26), labelWidth, Y(10));
    m_sizeValue->setGeometry(valueX, downloadTop + Y(26), valueWidth, Y(10));

    const int bw = X(70);
    const int gap = X(4);
    m_remindLater->setGeometry(width() - margin - bw, by, bw, bh);
    m_whatsNew->setGeometry(width() - margin - 2 * bw - gap, by, bw, bh);
    m_updateNow->setGeometry(width() - margin - 3 * bw - 2 * gap, by, bw, bh);
    // Cancel shares Remind me later's rectangle; ShowDownloading swaps which of the two is
    // visible.
    m_cancel->setGeometry(width() - margin - bw, by, bw, bh);
    CUiDialog::resizeEvent(event);
}
