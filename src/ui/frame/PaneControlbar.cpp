/*
 * Builds the bottom bar from a status pane, two meter panes and a row of icon buttons described by
 * ControlbarButtons(), and places them with ComputeControlbarLayout. The document and view state
 * given to the bar are passed on to each child pane. Each button click looks up its command by
 * index and sends it.
 */
#include "ui/frame/PaneControlbar.h"

#include "ui/frame/BarLayout.h"
#include "ui/frame/PaneMeterLevels.h"
#include "ui/frame/PaneMeterSound.h"
#include "ui/frame/PaneStatus.h"
#include "ui/frame/ViewState.h"
#include "ui/kit/UiControlButtonIcon.h"
#include "ui/kit/UiStyle.h"

#include <QPainter>

CPaneControlbar::CPaneControlbar(CVarnuView* view)
    : CAppPane(view, kId), m_status(new CPaneStatus(view)), m_levels(new CPaneMeterLevels(view)),
      m_sound(new CPaneMeterSound(view)) {
    // The children are created for the view and then reparented here, so they are shown and placed
    // inside the bar.
    for (CAppPane* child : {static_cast<CAppPane*>(m_status), static_cast<CAppPane*>(m_levels),
                            static_cast<CAppPane*>(m_sound)})
        child->setParent(this);
    const auto& infos = ControlbarButtons();
    // m_buttons has ten slots, so ControlbarButtons() must list no more than ten. Each lambda
    // keeps the index, and the command is looked up only at click time.
    for (size_t i = 0; i < infos.size(); ++i) {
        auto* button = new CUiControlButtonIcon(this, infos[i].id);
        button->SetIcon(QString::fromLatin1(infos[i].icon));
        // Buttons take no keyboard focus, so clicking one leaves the focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &CUiControlButton::Clicked, this,
                [this, i] { ClickButton(static_cast<int>(i)); });
        m_buttons[i] = button;
    }
}

void CPaneControlbar::SetDocument(CVarnuDoc* doc, ViewState* state) {
    CAppPane::SetDocument(doc, state);
    m_status->SetDocument(doc, state);
    m_levels->SetDocument(doc, state);
    m_sound->SetDocument(doc, state);
}

void CPaneControlbar::SetPropertiesWidth(int width) {
    // The new width is used only at the next LayoutChildren; nothing is laid out here.
    m_propertiesWidth = width;
}

void CPaneControlbar::ClickButton(int index) {
    const auto& infos = ControlbarButtons();
    // An index outside the button list is ignored.
    if (index >= 0 && index < static_cast<int>(infos.size()))
        Send(infos[index].command);
}

void CPaneControlbar::LayoutChildren() {
    // Without a view state, the track header width counts as zero.
    const int header = m_state ? m_state->trackHeaderWidth : 0;
    const ControlbarLayout l = ComputeControlbarLayout(
        width(), height(), CUiStyle::DisplayScale(), TimeArea().left(), header, m_propertiesWidth);
    m_levels->setGeometry(l.levelMeter);
    m_sound->setGeometry(l.soundMeter);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(l.buttons[i]);
    m_status->setGeometry(l.status);
}

void CPaneControlbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CUiStyle::FillPaneBackground(painter, rect());
}

void CPaneControlbar::resizeEvent(QResizeEvent* event) {
    // The children are laid out before the base class handles the resize.
    LayoutChildren();
    CAppPane::resizeEvent(event);
}
