#pragma once
// Writing a file in place safely: a hidden temporary file is created beside the target, filled,
// and renamed over the target only when it is complete. UI thread or writer threads.

#include <string>

/// The folder part of `path` ("." without a folder, "/" for a file in the root).
std::string FolderOf(const std::string& path);

/// Creates a new hidden file "<folder>/.<prefix>-XXXXXXXX.part" with the usual permissions
/// (0666 less umask) and returns its descriptor, or -1 with errno set. `tempPath` is set only
/// when the file was created. The descriptor holds an exclusive lock on the file for as long as
/// it is open: that is how a later run tells a file in use from one left by a killed run.
int CreateTempFile(const std::string& folder, const char* prefix, std::string& tempPath);

/// Removes the files "<folder>/.<prefix>-*.part" that earlier runs left behind when they were
/// killed: only files of this user, that no running writer holds locked, and that have not
/// changed for a few seconds. Returns how many were removed.
int RemoveStaleTempFiles(const std::string& folder, const char* prefix);

/// The text for a writer's error number: the system's own text for errno values, "Code = N" for
/// a library's (negative) code, empty for 0.
std::string WriteErrorText(int code);

/// The folder of `path` as an absolute path, for messages.
std::string AbsoluteFolderOf(const std::string& path);
