/*
 * Builds one icon button per ToolbarButtons() entry and positions them on every resize from
 * ToolbarButtonRects. A button click calls ClickButton with the button's index and the cursor's x
 * in pane coordinates. ClickButton sends that entry's command to the view, unless playback blocks
 * it.
 */
#include "ui/frame/PaneToolbar.h"

#include "ui/frame/BarLayout.h"
#include "ui/frame/ViewState.h"
#include "ui/kit/UiControlButtonIcon.h"
#include "ui/kit/UiStyle.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>

CPaneToolbar::CPaneToolbar(CVarnuView* view) : CAppPane(view, kId) {
    const auto& infos = ToolbarButtons();
    for (size_t i = 0; i < infos.size(); ++i) {
        // Each button is a child of the pane, and its index is its position in ToolbarButtons().
        auto* button = new CUiControlButtonIcon(this, static_cast<int>(i));
        button->SetIcon(QString::fromLatin1(infos[i].icon), QString::fromLatin1(infos[i].text));
        button->SetLayout(CUiControlButtonIcon::Layout::IconAbove);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &CUiControlButton::Clicked, this,
                [this, i] { ClickButton(static_cast<int>(i), mapFromGlobal(QCursor::pos()).x()); });
        m_buttons.push_back(button);
    }
}

void CPaneToolbar::ClickButton(int index, int cursorX) {
    const auto& infos = ToolbarButtons();
    // An out-of-range index is ignored, so test or script calls cannot read past the table.
    if (index < 0 || index >= static_cast<int>(infos.size()))
        return;
    const ToolbarButtonInfo& info = infos[index];
    // Undo and redo take back what playback allows while it runs; the view refuses the rest.
    const bool alwaysOn = info.command == ViewCommand::ViewMenu ||
                          info.command == ViewCommand::HelpIndex ||
                          info.command == ViewCommand::Undo || info.command == ViewCommand::Redo;
    // While playing, only ViewMenu, HelpIndex, Undo and Redo get through. Every other command is
    // dropped here.
    if (m_state && m_state->isPlaying && !alwaysOn)
        return;
    ViewArgs args;
    // The cursor x goes with every command, not only with menu buttons.
    args.value = cursorX;
    Send(info.command, args);
}

void CPaneToolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CUiStyle::FillPaneBackground(painter, rect());
}

void CPaneToolbar::resizeEvent(QResizeEvent* event) {
    // Text widths use the first button's font, or the pane's font when there are no buttons.
    const QFontMetrics metrics(m_buttons.empty() ? font() : m_buttons.front()->font());
    const std::vector<QRect> rects =
        ToolbarButtonRects(CUiStyle::DisplayScale(), [&metrics](const char* text) {
            return metrics.horizontalAdvance(QString::fromLatin1(text));
        });
    // Only as many buttons are placed as both the button list and the rectangle list hold.
    for (size_t i = 0; i < m_buttons.size() && i < rects.size(); ++i)
        m_buttons[i]->setGeometry(rects[i]);
    CAppPane::resizeEvent(event);
}
