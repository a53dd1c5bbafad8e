#pragma once
// The end-of-recording choices without their window: what happens to a file the script
// recorder made (edit it, add it to the session, show it, delete it, move it). Changes to the
// session go through CSessionEditor; what only a window can do (stop the file playing, open
// the sound editor, show the file browser) is asked of the host. UI thread only.

#include <string>

class CSessionEditor;

/// What the end-of-recording choices ask of the windows.
class IRecorderEndHost {
public:
    virtual ~IRecorderEndHost() = default;
    /// Every command first stops the file when it is playing.
    virtual void StopPlaying() {}
    /// Opens the sound editor on `path`.
    virtual void OpenInEditor(const std::string& path) {}
    /// Shows `name` in `folder` in the file browser.
    virtual void ShowInFolder(const std::string& folder, const std::string& name) {}
    /// The session changed (a segment or track was added): refresh the view.
    virtual void SessionChanged() {}
};

class RecorderEnd {
public:
    enum Command : int {
        Edit = 0,
        AddToSegment = 1,
        AddNewVoiceTrack = 2,
        AddNewExternalTrack = 3,
        OpenFolder = 4,
        DeleteAndFinish = 5,
        Finish = 6,
    };
    static constexpr int kCommandCount = 7;
    struct CommandInfo {
        const char* icon; // under "/icons/commands/"
        const char* text;
    };
    static constexpr CommandInfo kCommands[kCommandCount] = {
        {"record_end_edit.svg", "Edit the recorded file"},
        {"record_end_add_segment.svg", "Add the recorded file to the selected segment"},
        {"record_end_add_voice.svg", "Add the recorded file to a new voice track"},
        {"record_end_add_external.svg", "Add the recorded file to a new external audio track"},
        {"gen_open.svg", "Open the containing folder"},
        {"gen_del.svg", "Delete the sound file and finish"},
        {"gen_exit.svg", "Finish - I'll handle the sound file later"},
    };
    static constexpr const char* kCaption = "End of Recording";
    static constexpr const char* kPlayFailed = "Failed to play the file.";
    static constexpr const char* kFolderChooserTitle = "Select destination folder";

    /// The file `name` in `folder`; `editor` is the main window's session editor (its selection
    /// decides "the selected segment").
    RecorderEnd(CSessionEditor& editor, IRecorderEndHost& host, std::string folder,
                std::string name);

    /// Carries out command `command` (0..6). Returns true when the dialog closes after it.
    bool Run(int command);
    /// "Move to folder", after the folder chooser: moves the file into `destination` without
    /// replacing a file of the same name there. The result is shown; true when it moved.
    bool MoveToFolder(const std::string& destination);

    const std::string& Folder() const { return m_folder; }
    const std::string& Name() const { return m_name; }
    std::string Path() const;

    /// Moves `from` to `to`, refusing to replace an existing `to`; across file systems the file
    /// is copied and the original removed only after the copy is complete. Any thread.
    static bool MoveFileNoReplace(const std::string& from, const std::string& to);

private:
    CSessionEditor& m_editor;
    IRecorderEndHost& m_host;
    std::string m_folder;
    std::string m_name;
};
