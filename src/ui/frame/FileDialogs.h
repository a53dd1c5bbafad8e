#pragma once
// The one way the studio asks for a file to open or save. The program installs the Qt file
// dialog; tests install one that records the request and answers it. UI thread only.

#include <string>

struct FileDialogRequest {
    bool save = false;            // save dialog (else open)
    std::string title;            // window title, may be empty
    std::string defaultExtension; // appended by the dialog when the user types none ("vsx")
    std::string initialName;      // file name shown at first ("*.vsx", the session title)
    std::string folder;           // where the dialog starts
    std::string filter;           // "Varnu Session Files (*.vsx)|*.vsx||"
};

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    /// Asks the user; true with `path` set when a file was chosen, false when cancelled.
    virtual bool Ask(const FileDialogRequest& request, std::string& path) = 0;
};

/// The installed file dialogs (the Qt dialogs when none is set).
IFileDialogs& FileDialogs();
/// Installs file dialogs (not owned); nullptr restores the Qt dialogs.
void SetFileDialogs(IFileDialogs* dialogs);

/// A filter of the form "Name (*.ext)|*.ext||" as Qt's name filter "Name (*.ext)"; patterns
/// the name does not spell out are added ("Name (a/b)|*.a;*.b||" gives "Name (a/b) (*.a *.b)").
std::string QtNameFilter(const std::string& filter);
