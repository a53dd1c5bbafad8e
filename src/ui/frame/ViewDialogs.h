#pragma once
// The dialogs the main view opens for its commands, behind one interface: the small session
// dialogs (track type, name, colour, fade, transcript), the about box, the export dialog, and
// the dialogs of other parts of the studio (recorder, sound editor, options, session length,
// notes, background video) by command. The studio installs the real dialogs; tests install
// one that answers and records. UI thread only.

#include "model/RgbColor.h"
#include "ui/frame/ViewCommand.h"

#include <cstdint>
#include <functional>
#include <string>

class AudioDevice;
class CVarnuDoc;
class CVarnuView;

class IViewDialogs {
public:
    virtual ~IViewDialogs() = default;
    /// The kind of a new track; false when cancelled.
    virtual bool AskTrackType(int32_t& kind) = 0;
    /// A name, `name` holding the current one on entry; false when cancelled.
    virtual bool AskName(const std::string& prompt, std::string& name) = 0;
    /// A colour, `colour` holding the current one on entry; false when cancelled.
    virtual bool AskColour(CRgbColor& colour) = 0;
    /// A fade's shape and length (fade out or in, over a cross-fade or not), holding the
    /// current ones on entry; false when cancelled.
    virtual bool AskFade(bool fadeOut, bool crossFade, int32_t& shape, double& seconds) = 0;
    virtual void ShowTranscript(const std::string& text) = 0;
    virtual void ShowAbout() = 0;
    /// Runs the export of `doc` to `path` (the export dialog).
    virtual void RunExport(CVarnuDoc& doc, const std::string& path) = 0;
    /// Opens the dialog another part of the studio provides for `command` (recorder, editor,
    /// options, session length, notes, background video, graph edit). False when there is none.
    virtual bool OpenDialog(ViewCommand command, CVarnuView& view, const ViewArgs& args) = 0;
};

/// The installed dialogs (the studio's own when none is set).
IViewDialogs& ViewDialogs();
/// Installs dialogs (not owned); nullptr restores the studio's own.
void SetViewDialogs(IViewDialogs* dialogs);
/// The sound device the studio's own dialogs play through (not owned; nullptr for none).
void SetViewDialogsDevice(AudioDevice* device);
/// Where the Help buttons of the studio's own dialogs send their topics (empty: nowhere).
void SetViewDialogsHelp(std::function<void(const std::string& topic)> help);
