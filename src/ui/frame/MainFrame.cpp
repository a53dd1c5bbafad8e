/*
 * Hosts the view as the main window's central widget and keeps the caption in step with it. It
 * forwards keys, activation changes and close requests to the view and the event log.
 */
#include "ui/frame/MainFrame.h"

#include "services/EventLog.h"
#include "ui/frame/VarnuView.h"
#include "ui/frame/ViewState.h"

#include <QCloseEvent>
#include <QKeyEvent>

CMainFrame::CMainFrame(CVarnuView* view, CEventLog* log) : m_view(view), m_log(log) {
    setCentralWidget(view);
    setMinimumSize(MinimumSizeFor(view->DisplayScale()));
    UpdateTitle();
    connect(view, &CVarnuView::TitleChanged, this, &CMainFrame::UpdateTitle);
    connect(view, &CVarnuView::CloseRequested, this, &QWidget::close);
}

QSize CMainFrame::MinimumSizeFor(double displayScale) {
    return QSize(Scaled(1180, displayScale), Scaled(768, displayScale));
}

void CMainFrame::UpdateTitle() {
    setWindowTitle(m_view->WindowTitle());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // m_onClosed runs only once PrepareClose agrees, so it never fires for a close that was
    // refused.
    if (!m_view->PrepareClose()) {
        event->ignore();
        return;
    }
    if (m_onClosed)
        m_onClosed();
    event->accept();
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
    // Keys the view does not take fall through to QMainWindow's default handling.
    if (!m_view->HandleKey(event->key(), event->modifiers()))
        QMainWindow::keyPressEvent(event);
}

void CMainFrame::changeEvent(QEvent* event) {
    // On every activation change the log is told whether this window is now active; a null log is
    // skipped.
    if (event->type() == QEvent::ActivationChange && m_log)
        m_log->SetActive(isActiveWindow());
    QMainWindow::changeEvent(event);
}
