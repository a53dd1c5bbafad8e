#pragma once
// The new-track type dialog: one command strip filling the dialog with an item per type name
// (icon "track_type_<i>.svg" of the track type icons). A click returns the item's index and
// closes the dialog as OK; closing otherwise leaves the index at -1. UI thread only.

#include "ui/kit/UiDialog.h"

#include <QStringList>

class CUiCommands;

class CDlgTrackType : public CUiDialog {
    Q_OBJECT
public:
    explicit CDlgTrackType(const QStringList& names, QWidget* parent = nullptr);

    /// The icon path of item `index` ("/icons/icons track types/track_type_<index>.svg").
    static QString IconPath(int index);
    /// The chosen index, -1 when none was chosen.
    int Chosen() const { return m_chosen; }
    CUiCommands* Commands() const { return m_commands; }

    /// Runs the dialog with the seven track type names; the chosen kind or -1.
    static int Ask(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CUiCommands* m_commands;
    int m_chosen = -1;
};
