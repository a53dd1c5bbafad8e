#pragma once
// Where a save really goes: a file replaced through a temporary file and a rename must replace
// the file a symbolic link points to, not the link, and keep the permissions it had. Any thread.

#include <string>
#include <sys/types.h>

/// `path` with every symbolic link of its last component followed (relative links resolve
/// against the link's folder; a link to a file that does not exist yet gives that file's path).
/// `path` itself when it is not a link or the chain is too long to follow.
std::string FinalWriteTarget(const std::string& path);

/// The permissions for a file that replaces `path`: those of the file there now, or
/// 0666 less the umask for a new file.
mode_t ModeForReplacement(const std::string& path);

/// Renames `from` to `to` only when `to` does not exist, in one step (renameat2 with
/// RENAME_NOREPLACE; on a file system without it, LinkNoReplace). False with errno set (EEXIST
/// when the name is taken); nothing is replaced, ever.
bool RenameNoReplace(const std::string& from, const std::string& to);
/// The same through a hard link, which the kernel makes only when the name is free, followed by
/// removing `from`.
bool LinkNoReplace(const std::string& from, const std::string& to);
