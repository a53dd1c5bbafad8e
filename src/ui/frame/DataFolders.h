#pragma once
// The studio's own data under the installation folder: the interface images and the help
// pages. The folders are "UI" and "Help"; an installation whose folders are spelled in lower
// case ("ui", "help") is found as well. UI thread.

#include <QString>

namespace DataFolders {

/// The installation's interface folder (splash and banner images, icons); empty when unknown.
QString Interface();
/// The installation's help folder (the user guide, "help_files" with the pages).
QString Help();
/// The folder holding the help pages: Help() + "/help_files".
QString HelpPages();

} // namespace DataFolders
