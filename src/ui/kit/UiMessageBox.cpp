/*
 * Turns a core message request into a CUiDialogMessage and returns the dialog's result unchanged.
 * The parent is the modal widget on top, else the active window. The caption, headline and text
 * are converted to QString, and the icon is mapped to the dialog's index, with any value outside
 * the four named icons giving -1.
 */
#include "ui/kit/UiMessageBox.h"

#include "ui/kit/UiDialogMessage.h"

#include <QApplication>
#include <QWidget>

int CUiMessageBox::IconIndex(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Question:
        return 0;
    case MessageIcon::Information:
        return 1;
    case MessageIcon::Exclamation:
        return 2;
    case MessageIcon::Stop:
        return 3;
    }
    return -1;
}

int CUiMessageBox::Show(const MessageRequest& request) {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    return CUiDialogMessage::Show(
        parent, QString::fromStdString(request.caption), QString::fromStdString(request.headline),
        QString::fromStdString(request.text), IconIndex(request.icon), request.buttons);
}
