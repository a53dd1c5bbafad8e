#pragma once
// The studio's message box: answers the core's IMessageBox requests by showing a
// CUiDialogMessage over the active window. Install it at start-up with SetMessageBox().
// UI thread only.

#include "model/MessageBox.h"

class CUiMessageBox : public IMessageBox {
public:
    int Show(const MessageRequest& request) override;

    /// The dialog's icon index for a message icon (question 0 .. stop 3).
    static int IconIndex(MessageIcon icon);
};
