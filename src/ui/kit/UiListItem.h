#pragma once
// One row of a kit list: its text, an optional icon path (relative to the interface folder),
// an optional text colour and a value for the owner.

#include <QColor>
#include <QString>

struct CUiListItem {
    QString text;
    QString icon;
    QColor color; // invalid: the list's normal text colour
    long long data = 0;
};
