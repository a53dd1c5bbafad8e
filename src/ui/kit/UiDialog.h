#pragma once
// Base of the program's dialogs: erases its background with the kit's dark fill and hosts kit
// controls. The size is given in nominal pixels and scaled by the display scale. UI thread only.

#include <QDialog>

class CUiDialog : public QDialog {
    Q_OBJECT
public:
    explicit CUiDialog(QWidget* parent = nullptr);

    /// Sets the window title (the caption).
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    /// Resizes to int(width x s) by int(height x s).
    void SetNominalSize(int width, int height);
    /// Moves the dialog to the centre of its parent window (or of the screen).
    void CentreOnParent();

protected:
    void paintEvent(QPaintEvent* event) override;
};
