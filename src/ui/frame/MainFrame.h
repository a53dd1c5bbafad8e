#pragma once
// The main window: a resizable window without a menu bar whose caption is
// "<session title> - Varnu Studio", filled by the view. It passes the keyboard shortcuts and
// activation changes on, and on closing lets the view stop playback and offer to save; a
// cancelled save prompt keeps it open. UI thread only.

#include <QMainWindow>

#include <functional>

class CEventLog;
class CVarnuView;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    /// Takes `view` as its contents (owned from now on); `log` (may be null) hears activation.
    CMainFrame(CVarnuView* view, CEventLog* log);

    CVarnuView* View() const { return m_view; }
    /// Runs once the window has agreed to close (the sound device is released there).
    void SetOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }
    /// The minimum size: 1180 x 768 times the display scale.
    static QSize MinimumSizeFor(double displayScale);

public slots:
    void UpdateTitle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    CVarnuView* m_view;
    CEventLog* m_log;
    std::function<void()> m_onClosed;
};
