#pragma once
// What the properties pane, its pages and rows need from the main view and the sound side,
// behind small interfaces so that they can be tested without the main window. The view
// installs its own implementations; a missing optional service (nullptr) makes the pages say
// so or skip the feature. UI thread only.

#include "ui/frame/ViewCommand.h"

#include <cstdint>
#include <string>
#include <vector>

class CSmartProperty;

/// The main view as the pane sees it.
class IPropertiesHost {
public:
    virtual ~IPropertiesHost() = default;
    /// Carries out a view command (+1 reselect, +5 session refresh, +8 modified, +14 help, ...).
    virtual intptr_t Send(ViewCommand command, const ViewArgs& args = {}) = 0;
    /// +2: the graph pane lists the selected segment's graphs and selects this property's
    /// graph (nullptr: the property left graph mode).
    virtual void ShowPropertyGraph(CSmartProperty* property) = 0;
    /// The session is playing.
    virtual bool IsPlaying() const = 0;
    /// Stops playback (before a recomposition).
    virtual void StopPlayback() = 0;
    /// Starts playback again after a recomposition.
    virtual void RestartPlayback() = 0;
    /// The sample rate of the audio options (for media lengths).
    virtual int SampleRate() const = 0;
    /// A key pressed in a page: the main window's shortcut, if it is one (true when handled).
    virtual bool HandleKey(int key, int modifiers) = 0;
};

/// File choosers of the list and external audio pages.
class IPropertiesFileChooser {
public:
    virtual ~IPropertiesFileChooser() = default;
    /// Multi-selection open dialog; the chosen existing files, empty when cancelled.
    virtual std::vector<std::string> OpenFiles(const std::string& title,
                                               const std::string& folder) = 0;
    /// Single-selection open dialog; false when cancelled.
    virtual bool OpenFile(const std::string& title, const std::string& folder,
                          std::string& path) = 0;
};

/// The "Play" preview of a sound file.
class IPreviewPlayer {
public:
    virtual ~IPreviewPlayer() = default;
    /// Opens the file; false when it cannot be opened.
    virtual bool Open(const std::string& path) = 0;
    /// Starts playing the open file; false when it does not play.
    virtual bool Play() = 0;
    /// Stops and closes the file.
    virtual void Close() = 0;
    /// Length of the open file in seconds.
    virtual double Length() const = 0;
};

/// The orchestra tab's instrument preview (one MIDI channel of the soundfont).
class IInstrumentPreviewer {
public:
    virtual ~IInstrumentPreviewer() = default;
    /// Opens the synthesizer; false (after telling the user) when it could not be opened.
    virtual bool Open() = 0;
    /// Sounds key 60 of the instrument for two seconds (an earlier note is released first).
    virtual void Play(int id, double volume) = 0;
    /// Releases the sounding note.
    virtual void Release() = 0;
    /// Releases the note and frees the synthesizer.
    virtual void Close() = 0;
};

/// The sound editor in trim mode.
class ITrimEditor {
public:
    virtual ~ITrimEditor() = default;
    /// Lets the user trim `path` starting from the given range; true with the new range on OK.
    virtual bool Trim(const std::string& path, double& trimStart, double& trimEnd) = 0;
};
