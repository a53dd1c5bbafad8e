#pragma once
// Helpers for tests of kit-based windows. RecordingMessageBox (model/TestSupport.h) stands in
// for the whole message box; MessageDialogAnswerer instead lets the real CUiDialogMessage open
// and answers it from a script, recording what each box showed.

#include "model/TestSupport.h"

#include <QObject>
#include <QString>

#include <deque>
#include <vector>

class CUiDialogMessage;

class MessageDialogAnswerer : public QObject {
public:
    struct Shown {
        QString caption;
        QString headline;
        QString text;
        int icon = -1;
        int buttons = 0;
        int height = 0;
        int width = 0;
    };

    MessageDialogAnswerer();
    ~MessageDialogAnswerer() override;

    /// Flags to press, one per box, in order; when empty the box's first button is pressed.
    std::deque<int> answers;
    std::vector<Shown> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

/// Sends a key sequence to a widget: one key press per character, with names in braces for
/// special keys ("{Left}", "{Right}", "{Home}", "{End}", "{Up}", "{Down}", "{Backspace}",
/// "{Delete}", "{Escape}", "{Enter}", "{PageUp}", "{PageDown}").
void SendKeys(QWidget* widget, const QString& keys);
