#pragma once
// A button with a centred text. A numeric result can be attached (the message box gives each
// button its flag). UI thread only.

#include "ui/kit/UiControlButton.h"

class CUiControlButtonText : public CUiControlButton {
    Q_OBJECT
public:
    explicit CUiControlButtonText(QWidget* parent = nullptr, int id = 0);
    CUiControlButtonText(const QString& text, QWidget* parent, int id = 0);

    void SetResult(int result) { m_result = result; }
    int Result() const { return m_result; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_result = 0;
};
