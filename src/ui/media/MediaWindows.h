#pragma once
// The media windows as the main view opens them: the script recorder with its end dialog, the
// sound editor, and the sound editor in trim mode for the properties pages. Each reads the
// audio options from the view's settings and reaches the rest of the studio through the view's
// commands. UI thread only.

#include "ui/media/DlgVideo.h"
#include "ui/properties/PropertiesHost.h"

#include <QPointer>

#include <string>

class CVarnuView;

/// The background video window of the main view: choosing the video, showing and hiding the
/// window, and keeping its picture at the session's play position.
class CStudioVideo {
public:
    explicit CStudioVideo(CVarnuView& view) : m_view(view) {}
    ~CStudioVideo();
    /// "Select a video file", then the video audio dialog. True when the video was taken.
    bool Select();
    /// Shows the window (false with the message when there is no video), or hides it.
    bool Toggle();
    /// The video is gone: the picture is closed and the window hidden.
    void Close();
    /// The picture shows the frame at the play marker.
    void ShowMarker();
    /// The window follows the session's video (after a session was opened or the screens or
    /// the window size changed).
    void Place();
    CDlgVideo* Window() const { return m_window; }

private:
    /// The session time the picture follows: the play position while playing, else the marker.
    double SessionSeconds() const;
    CDlgVideo& EnsureWindow();
    CVarnuView& m_view;
    QPointer<CDlgVideo> m_window;
};

/// Trims a sound file in the sound editor window ("Trim the Sound File").
class CStudioTrimEditor : public ITrimEditor {
public:
    explicit CStudioTrimEditor(CVarnuView& view) : m_view(view) {}
    bool Trim(const std::string& path, double& trimStart, double& trimEnd) override;

private:
    CVarnuView& m_view;
};

namespace MediaWindows {
/// Opens the system's file manager on `path` when it is a folder, else on its folder.
void ShowInFileManager(const std::string& path);
/// The script recorder for the selected voice or external audio segment, then its end dialog.
/// False without a sound device or when the recorder could not start.
bool RunSoundRecorder(CVarnuView& view);
/// The sound editor, empty. False without a sound device.
bool RunSoundEditor(CVarnuView& view);
/// The breathwork cue recorder (the breathwork page's "Record"). False without a sound device.
bool RunBreathworkRecorder(CVarnuView& view);
/// The sound editor on `path` (the end-of-recording dialog's "edit").
void EditSoundFile(CVarnuView& view, const std::string& path);
} // namespace MediaWindows
