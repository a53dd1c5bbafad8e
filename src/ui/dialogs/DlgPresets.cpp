/*
 * Drives a CPresetsController from a list and a column of buttons. Each button calls one
 * controller action. After actions that change the names, ShowList rebuilds the list from the
 * controller's names and selection, and clicking a row sends the new index back to the controller.
 * Naming goes through m_askName, which defaults to CDlgGetName.
 */
#include "ui/dialogs/DlgPresets.h"

#include "model/PresetsController.h"
#include "ui/dialogs/DialogUnits.h"
#include "ui/dialogs/DlgGetName.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlList.h"

#include <algorithm>

CDlgPresets::CDlgPresets(CPresetsController& controller, QWidget* parent)
    : CUiDialog(parent), m_controller(controller), m_list(new CUiControlList(this)) {
    SetCaption(QString::fromStdString(controller.Title()));
    resize(DialogUnits::X(260), DialogUnits::Y(180));
    m_askName = [this](const QString& prompt, QString& name) {
        return CDlgGetName::Ask(prompt, name, this);
    };
    // The order of this table is the order in m_buttons, which resizeEvent relies on: the last two
    // entries are placed at the bottom.
    const std::pair<const char*, std::function<void()>> buttons[] = {
        {"New", [this] { New(); }},
        {"Apply", [this] { Apply(); }},
        {"Update", [this] { Update(); }},
        {"Remove", [this] { Remove(); }},
        {"Rename", [this] { Rename(); }},
        {"Close", [this] { reject(); }},
        {"Help",
         [this] { emit HelpRequested(QString::fromLatin1(CPresetsController::kHelpTopic)); }},
    };
    for (const auto& [text, action] : buttons) {
        auto* button = new CUiControlButtonText(QString::fromLatin1(text), this);
        connect(button, &CUiControlButton::Clicked, this, action);
        m_buttons.push_back(button);
    }
    connect(m_list, &CUiControlList::SelectionChanged, this,
            [this](int index, CUiControlList*) { m_controller.SetSelection(index); });
    ShowList();
}

CUiControlButtonText* CDlgPresets::Button(const QString& text) const {
    for (CUiControlButtonText* button : m_buttons)
        if (button->Text() == text)
            return button;
    return nullptr;
}

void CDlgPresets::ShowList() {
    m_list->Clear();
    for (const std::string& name : m_controller.Names())
        m_list->AddItem(QString::fromStdString(name));
    m_list->SetSelected(m_controller.GetSelection());
}

void CDlgPresets::SelectName(const std::string& name) {
    const auto& names = m_controller.Names();
    const auto found = std::find(names.begin(), names.end(), name);
    m_controller.SetSelection(found == names.end() ? -1 : int(found - names.begin()));
    ShowList();
}

void CDlgPresets::New() {
    QString name;
    // A cancelled prompt ends here; the list is reselected only when the controller accepts the
    // new name.
    if (!m_askName(QStringLiteral("Enter preset name"), name))
        return;
    if (m_controller.New(name.toStdString()))
        SelectName(name.toStdString());
}

void CDlgPresets::Apply() {
    // The dialog closes with OK only when the controller reports that the preset was applied.
    if (m_controller.Apply())
        accept();
}

void CDlgPresets::Update() {
    m_controller.Update();
}

void CDlgPresets::Remove() {
    m_controller.Remove();
    // The list is rebuilt from the controller, whose selection after the removal is the one shown.
    ShowList();
}

void CDlgPresets::Rename() {
    if (!m_controller.PrepareRename())
        return;
    // The prompt starts with the selected preset's current name.
    QString name = QString::fromStdString(m_controller.SelectedName());
    if (!m_askName(QStringLiteral("Enter new preset name"), name))
        return;
    if (m_controller.Rename(name.toStdString()))
        SelectName(name.toStdString());
}

void CDlgPresets::resizeEvent(QResizeEvent* event) {
    using namespace DialogUnits;
    const int margin = X(7);
    const int bw = X(55);
    const int bh = Y(14);
    // The list ends at listRight, which leaves one margin between it and the button column.
    const int listRight = width() - 2 * margin - bw;
    m_list->setGeometry(margin, Y(7), listRight - margin, height() - 2 * Y(7));
    int y = Y(7);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // Close and Help stand apart at the bottom.
        if (i >= m_buttons.size() - 2)
            y = height() - Y(7) - bh - int(m_buttons.size() - 1 - i) * (bh + Y(4));
        m_buttons[i]->setGeometry(width() - margin - bw, y, bw, bh);
        y += bh + Y(4);
    }
    CUiDialog::resizeEvent(event);
}
