#pragma once
// The folder and file choosers of the media windows, as replaceable functions: the windows ask
// through a std::function that defaults to these Qt dialogs, and tests answer instead. UI thread.

#include <functional>
#include <string>

class QWidget;

/// Asks for a folder; true with `folder` set when one was chosen.
using FolderChooser = std::function<bool(const std::string& title, std::string& folder)>;
/// Asks for a sound file to open (`save` false) or to save; true with `path` set.
using SoundFileChooser = std::function<bool(bool save, std::string& path)>;

/// The Qt folder dialog over `parent`, starting in `folder` when it is not empty.
bool ChooseFolderDialog(QWidget* parent, const std::string& title, std::string& folder);
/// The Qt file dialog for sound files (WAV, MP3, OGG) over `parent`, starting at `path`.
bool ChooseSoundFileDialog(QWidget* parent, bool save, std::string& path);
