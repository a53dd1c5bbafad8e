#pragma once
// Writing a file in place safely: a hidden temporary file is created beside the target, filled,
// and renamed over the target only when it is complete. UI thread or writer threads.

#include <string>

/// The folder part of `path` ("." without a folder, "/" for a file in the root).
std::string FolderOf(const std::string& path);

/// Creates a new hidden file "<folder>/.<prefix>-XXXXXXXX.part" with the usual permissions
/// (0666 less umask) and returns its descriptor, or -1 with errno set. `tempPath` is set only
/// when the file was created.
int CreateTempFile(const std::string& folder, const char* prefix, std::string& tempPath);
