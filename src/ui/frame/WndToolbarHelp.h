#pragma once
// The help window's own toolbar: back, forward and home buttons. UI thread only.

#include <QWidget>

#include <array>

class CUiControlButtonIcon;

class CWndToolbarHelp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBackId = 20074;
    static constexpr int kNextId = 20075;
    static constexpr int kHomeId = 20076;

    explicit CWndToolbarHelp(QWidget* parent = nullptr);

    /// The buttons back, forward, home.
    const std::array<CUiControlButtonIcon*, 3>& Buttons() const { return m_buttons; }

signals:
    void Back();
    void Forward();
    void Home();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<CUiControlButtonIcon*, 3> m_buttons{};
};
