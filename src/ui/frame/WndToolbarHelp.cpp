/*
 * Builds the help window's toolbar from a table of three icon buttons, each Clicked forwarded as
 * the Back, Forward or Home signal; painting fills the pane background and resizing lines the
 * buttons up.
 */
#include "ui/frame/WndToolbarHelp.h"

#include "ui/kit/UiControlButtonIcon.h"
#include "ui/kit/UiStyle.h"

#include <QPainter>

CWndToolbarHelp::CWndToolbarHelp(QWidget* parent) : QWidget(parent) {
    struct ButtonInfo {
        int id;
        const char* icon;
        void (CWndToolbarHelp::*signal)();
    };
    const ButtonInfo infos[] = {{kBackId, "/icons/help_back.svg", &CWndToolbarHelp::Back},
                                {kNextId, "/icons/help_next.svg", &CWndToolbarHelp::Forward},
                                {kHomeId, "/icons/help_home.svg", &CWndToolbarHelp::Home}};
    // The table and m_buttons both run back, forward, home, the order Buttons() gives.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        auto* button = new CUiControlButtonIcon(this, infos[i].id);
        button->SetIcon(QString::fromLatin1(infos[i].icon));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &CUiControlButton::Clicked, this, infos[i].signal);
        m_buttons[i] = button;
    }
}

void CWndToolbarHelp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CUiStyle::FillPaneBackground(painter, rect());
}

void CWndToolbarHelp::resizeEvent(QResizeEvent* event) {
    // Square buttons as high as the bar, side by side from a small left margin.
    const int size = std::max(1, height() - 2 * CUiStyle::Scaled(4));
    int x = CUiStyle::Scaled(6);
    for (CUiControlButtonIcon* button : m_buttons) {
        button->setGeometry(x, (height() - size) / 2, size, size);
        x += size;
    }
    QWidget::resizeEvent(event);
}
