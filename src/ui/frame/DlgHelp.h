#pragma once
// The help window ("Varnu Help"): a modeless, resizable window with the help toolbar above a
// browser of the local help pages. Showing a topic opens "<topic>.html" from the help pages
// folder. The main window's shortcuts keep working while it has the focus. UI thread only.

#include "ui/kit/UiDialog.h"

#include <functional>

class CWndToolbarHelp;
class QTextBrowser;

class CDlgHelp : public CUiDialog {
    Q_OBJECT
public:
    /// Handles a key press for the main window; true when it was a shortcut.
    using KeyHandler = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;

    explicit CDlgHelp(QWidget* parent = nullptr, const QString& pagesFolder = {});

    /// Shows the window and the page of `topic`.
    void ShowTopic(const QString& topic);
    void SetKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }

    void GoBack();
    void GoForward();
    void GoHome();

    /// The page shown now (a file URL), empty before the first topic.
    QUrl CurrentPage() const;
    QTextBrowser* Browser() const { return m_browser; }
    CWndToolbarHelp* Toolbar() const { return m_toolbar; }
    /// The file of a topic.
    QString TopicFile(const QString& topic) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_pagesFolder;
    CWndToolbarHelp* m_toolbar;
    QTextBrowser* m_browser;
    KeyHandler m_keyHandler;
};
