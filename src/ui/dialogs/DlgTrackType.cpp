/*
 * Builds the track type picker: the constructor adds one command per name, each with the icon from
 * IconPath, and a click stores the index and accepts. Ask fills the names from the segment kinds
 * and returns the chosen index, or -1 when the dialog is closed any other way. resizeEvent keeps
 * the command strip filling the whole dialog.
 */
#include "ui/dialogs/DlgTrackType.h"

#include "model/SegmentKind.h"
#include "ui/dialogs/DialogUnits.h"
#include "ui/kit/UiCommands.h"

CDlgTrackType::CDlgTrackType(const QStringList& names, QWidget* parent)
    : CUiDialog(parent), m_commands(new CUiCommands(this)) {
    SetCaption(QStringLiteral("Select New Track Type"));
    resize(DialogUnits::X(144), DialogUnits::Y(165));
    for (int i = 0; i < names.size(); ++i)
        m_commands->AddCommand(names[i], IconPath(i));
    connect(m_commands, &CUiCommands::CommandClicked, this, [this](int index) {
        // The index is stored before accept(), so it is already set when exec() returns in Ask and
        // Chosen() is read.
        m_chosen = index;
        accept();
    });
}

QString CDlgTrackType::IconPath(int index) {
    return QStringLiteral("/icons/icons track types/") +
           QString::asprintf("track_type_%d.svg", index);
}

int CDlgTrackType::Ask(QWidget* parent) {
    QStringList names;
    for (int kind = 0; kind < kSegmentKindCount; ++kind)
        names << QString::fromUtf8(KindName(kind));
    CDlgTrackType dialog(names, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : -1;
}

void CDlgTrackType::resizeEvent(QResizeEvent* event) {
    m_commands->setGeometry(rect());
    CUiDialog::resizeEvent(event);
}
