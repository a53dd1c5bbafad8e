#pragma once
// The about box: the banner image and "Version: 7.12", with OK. UI thread only.

#include "ui/kit/UiDialog.h"

class CDlgAbout : public CUiDialog {
    Q_OBJECT
public:
    explicit CDlgAbout(QWidget* parent = nullptr);

    /// "Version: %s" with the program version "major.minor".
    static QString VersionLine();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_banner;
    class CUiControlButtonText* m_ok;
};
