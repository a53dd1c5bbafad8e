#pragma once
// The video window: the background video's picture in a window of its own, following the
// session's play position like the video pane. UI thread only.

#include "ui/kit/UiDialog.h"

#include <functional>
#include <string>

class CPaneVideo;

class CDlgVideo : public CUiDialog {
    Q_OBJECT
public:
    explicit CDlgVideo(QWidget* parent = nullptr);

    /// Opens `path` and follows `sessionSeconds`; false when the video cannot be opened.
    bool Open(const std::string& path, std::function<double()> sessionSeconds);
    CPaneVideo* Picture() const { return m_picture; }

private:
    CPaneVideo* m_picture;
};
