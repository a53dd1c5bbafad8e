#pragma once
// Puts the sound library that comes with the installation (<installation>/Sound Library: the
// spoken breathwork cues, relaxation suggestions, ...) into the user's sound library folder,
// where sessions find it. Files already there are the user's and are never replaced.

#include <string>

class CSettingsStore;

class CLibraryInstaller {
public:
    /// What one copy did.
    struct Result {
        int copied = 0; // files written
        int kept = 0;   // files left alone because the target already had something there
        int failed = 0; // files or folders that could not be written
    };

    /// Copies every regular file under `source` that has nothing at the same place under
    /// `target`, creating folders as needed. Whatever already has a file's name at the target
    /// (a file, folder or symbolic link) stays as it is; a file in the way of a folder keeps
    /// that whole folder out. Symbolic links in `source` are ignored. A file appears under its
    /// final name only once it is complete. Any thread.
    static Result CopyMissing(const std::string& source, const std::string& target);

    /// Start-up step of the studio and the command line tool (main thread, before the first
    /// session is loaded): the first time this build runs for the user, copies what is missing
    /// from the installation's sound library into CAppFolders::SoundLibrary() and remembers
    /// that it did, so that files the user deletes later stay deleted until the next build or new installed data.
    /// True when nothing was left to do or every file could be written.
    static bool InstallForUser(const CSettingsStore& settings);
    static bool InstallForUser();

    /// The user setting that holds the build number that last installed the library.
    static constexpr char kSettingName[] = "SoundLibraryInstalled";
};
