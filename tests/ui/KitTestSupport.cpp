/*
 * Installs an application-wide event filter that catches each CUiDialogMessage as it is shown,
 * records its caption, texts, icon, button flags and size, and presses a scripted button or the
 * box's first one. Also turns a key string with braced key names into QTest key clicks. The
 * answerer filters only while it lives, so it must exist before the code that opens the boxes.
 */
#include "KitTestSupport.h"

#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiDialogMessage.h"

#include <QApplication>
#include <QMap>
#include <QTest>

MessageDialogAnswerer::MessageDialogAnswerer() {
    qApp->installEventFilter(this);
}

MessageDialogAnswerer::~MessageDialogAnswerer() {
    qApp->removeEventFilter(this);
}

bool MessageDialogAnswerer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (auto* box = qobject_cast<CUiDialogMessage*>(watched)) {
            shown.push_back({box->windowTitle(), box->Headline(), box->MessageText(), box->Icon(),
                             box->ButtonFlags(), box->height(), box->width()});
            // Zero is pressed when the script is used up and the box has no buttons at all.
            int flag = 0;
            if (!answers.empty()) {
                flag = answers.front();
                answers.pop_front();
            } else if (!box->Buttons().empty()) {
                flag = box->Buttons().front()->Result();
            }
            // Answer once the box runs its own loop.
            QMetaObject::invokeMethod(
                box, [box, flag] { box->Press(flag); }, Qt::QueuedConnection);
        }
    }
    // The event is always passed on, so the box still shows and runs its loop.
    return QObject::eventFilter(watched, event);
}

void SendKeys(QWidget* widget, const QString& keys) {
    static const QMap<QString, Qt::Key> names{{"Left", Qt::Key_Left},
                                              {"Right", Qt::Key_Right},
                                              {"Home", Qt::Key_Home},
                                              {"End", Qt::Key_End},
                                              {"Up", Qt::Key_Up},
                                              {"Down", Qt::Key_Down},
                                              {"Backspace", Qt::Key_Backspace},
                                              {"Delete", Qt::Key_Delete},
                                              {"Escape", Qt::Key_Escape},
                                              {"Enter", Qt::Key_Return},
                                              {"PageUp", Qt::Key_PageUp},
                                              {"PageDown", Qt::Key_PageDown}};
    for (int i = 0; i < keys.size(); ++i) {
        // A brace starts a named key that runs to the next '}'; the loop resumes after it, so
        // "{Left}x" sends Key_Left and then 'x'.
        if (keys[i] == u'{') {
            const int close = keys.indexOf(u'}', i);
            const QString name = keys.mid(i + 1, close - i - 1);
            // A name missing from the table is sent as Qt::Key_unknown.
            QTest::keyClick(widget, names.value(name, Qt::Key_unknown));
            i = close;
        } else {
            // Every other character is typed on its own as one key click.
            QTest::keyClicks(widget, QString(keys[i]));
        }
    }
}
