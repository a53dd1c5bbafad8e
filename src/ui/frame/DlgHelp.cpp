/*
 * Shows the local HTML help pages in a modeless window. The toolbar's Back, Forward and Home
 * signals drive the text browser, and a topic name is turned into a file in the pages folder. Key
 * presses are first offered to the installed key handler, so main-window shortcuts keep working.
 * That holds whether a key reaches the dialog itself or is caught in the browser through the event
 * filter. Keys the handler does not take get normal Qt handling.
 */
#include "ui/frame/DlgHelp.h"

#include "ui/frame/DataFolders.h"
#include "ui/frame/WndToolbarHelp.h"
#include "ui/kit/UiStyle.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPalette>
#include <QTextBrowser>
#include <QUrl>

// An empty pagesFolder falls back to DataFolders::HelpPages().
CDlgHelp::CDlgHelp(QWidget* parent, const QString& pagesFolder)
    : CUiDialog(parent),
      m_pagesFolder(pagesFolder.isEmpty() ? DataFolders::HelpPages() : pagesFolder),
      m_toolbar(new CWndToolbarHelp(this)), m_browser(new QTextBrowser(this)) {
    SetCaption(QStringLiteral("Varnu Help"));
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setMinimumSize(CUiStyle::Scaled(270), 614);
    resize(CUiStyle::Scaled(520), 700);
    m_browser->setOpenExternalLinks(true);
    // The pages share one style sheet in their folder.
    QFile style(m_pagesFolder + QStringLiteral("/style.css"));
    // Without a readable style.css, the pages show with the browser's default styling.
    if (style.open(QIODevice::ReadOnly))
        m_browser->document()->setDefaultStyleSheet(QString::fromUtf8(style.readAll()));
    QPalette palette = m_browser->palette();
    palette.setColor(QPalette::Base, QColor(38, 38, 38));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    m_browser->setPalette(palette);
    // Lets eventFilter see key presses aimed at the browser, which the browser would otherwise
    // handle by itself.
    m_browser->installEventFilter(this);
    connect(m_toolbar, &CWndToolbarHelp::Back, this, &CDlgHelp::GoBack);
    connect(m_toolbar, &CWndToolbarHelp::Forward, this, &CDlgHelp::GoForward);
    connect(m_toolbar, &CWndToolbarHelp::Home, this, &CDlgHelp::GoHome);
}

// For folder "/help" and topic "index" this gives "/help/index.html".
QString CDlgHelp::TopicFile(const QString& topic) const {
    return m_pagesFolder + QLatin1Char('/') + topic + QStringLiteral(".html");
}

void CDlgHelp::ShowTopic(const QString& topic) {
    // The window is shown and raised even when the topic is then refused, and the current page
    // stays as it was.
    show();
    raise();
    // Topics name pages of the help folder only.
    if (topic.isEmpty() || topic.contains(QLatin1Char('/')) || topic.contains(QLatin1String("..")))
        return;
    // setSource adds the page to the browser's history, which GoBack and GoForward walk.
    m_browser->setSource(QUrl::fromLocalFile(TopicFile(topic)));
}

void CDlgHelp::GoBack() {
    m_browser->backward();
}

void CDlgHelp::GoForward() {
    m_browser->forward();
}

void CDlgHelp::GoHome() {
    ShowTopic(QStringLiteral("index"));
}

QUrl CDlgHelp::CurrentPage() const {
    return m_browser->source();
}

void CDlgHelp::resizeEvent(QResizeEvent* event) {
    // The toolbar takes a fixed scaled strip at the top and the browser the rest. max keeps the
    // browser height at zero, not negative, when the window is shorter than the strip.
    const int bar = CUiStyle::Scaled(48);
    m_toolbar->setGeometry(0, 0, width(), bar);
    m_browser->setGeometry(0, bar, width(), std::max(0, height() - bar));
    CUiDialog::resizeEvent(event);
}

void CDlgHelp::keyPressEvent(QKeyEvent* event) {
    if (m_keyHandler && m_keyHandler(event->key(), event->modifiers()))
        return;
    CUiDialog::keyPressEvent(event);
}

bool CDlgHelp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_browser && event->type() == QEvent::KeyPress && m_keyHandler) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The browser keeps its own navigation and selection keys.
        const bool browserKey = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                                key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown ||
                                (key->modifiers() == Qt::ControlModifier &&
                                 (key->key() == Qt::Key_C || key->key() == Qt::Key_A));
        // Ctrl+Up stays with the browser even though the main window maps it, since any Up or Down
        // press counts as a browser key. Returning true swallows a handled key so the browser does
        // not act on it too.
        if (!browserKey && m_keyHandler(key->key(), key->modifiers()))
            return true;
    }
    return CUiDialog::eventFilter(watched, event);
}
