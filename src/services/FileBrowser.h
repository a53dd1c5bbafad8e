#pragma once
// Shows a file selected in the desktop's file browser (org.freedesktop.FileManager1 over the
// session D-Bus). When no file browser answers, the folder opener set by the user interface
// (for example one calling QDesktopServices::openUrl) opens the folder instead. No shell and
// no external command line are involved. Call from the user-interface thread, with the
// program's QCoreApplication in place.

#include <functional>
#include <string>

/// Opens a folder some other way; returns true when it did.
using FolderOpener = std::function<bool(const std::string& folder)>;

/// Sets (or, with an empty function, clears) the fallback used by ShowInFileBrowser.
void SetFolderOpener(FolderOpener opener);

/// Shows folder + "/" + name selected in the file browser; if that fails, opens the folder
/// through the folder opener. False when neither worked. Waits at most a few seconds for the
/// file browser to answer.
bool ShowInFileBrowser(const std::string& folder, const std::string& name);
