// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Registers the data file type for the current user, the freedesktop way: a shared-mime-info
// package gives "*.qvx" the type application/x-quillery, and a desktop entry opens such files
// with this program. Everything goes below $XDG_DATA_HOME (default ~/.local/share); nothing is
// written when the system's data folders ($XDG_DATA_DIRS) already do the same, as an installed
// package does. Like any start-up nicety it never fails loudly: errors leave the type
// unregistered, nothing more.

#include <QString>
#include <QStringList>

struct TExtensionInfo {
  // Without the dot.
  QString Extension;
  // The MIME type the extension gets.
  QString FileType;
  // The type's display name.
  QString Description;
  // Full path of the program that opens the files.
  QString AppFileName;
  // The icon name of the type in the icon theme.
  QString IconName;
};

enum class TRegisterResult { AlreadyRegistered, Written, Failed };

// The files we write, relative to the data folder.
inline constexpr const char* MimePackagePath = "mime/packages/quillery.xml";
inline constexpr const char* DesktopEntryPath = "applications/quillery.desktop";

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; empty without a home.
QString XdgDataHome();
// The absolute folders of $XDG_DATA_DIRS, else /usr/local/share and /usr/share.
QStringList XdgDataDirs();

// Called once at start: registers "qvx" as application/x-quillery, "Quillery Data File",
// opened by the running program.
void RegisterDataFileType();
// Writes the registration unless the user's or the system's data folders already have it (then
// nothing is written, even when the program has moved since).
TRegisterResult RegisterExtension(const TExtensionInfo& Info);
// True when "*.<Extension>" resolves to FileType through our package in the user's folder or
// through a system folder's MIME database (no other type claims the pattern with an equal or
// higher weight), and the desktop entry of our name that the desktop finds first handles
// FileType.
bool IsExtensionRegistered(const TExtensionInfo& Info);
// Writes our MIME package (outweighing another type's claim on the pattern), the icons and the
// desktop entry, in this order, stopping at the first that fails; then asks
// update-mime-database and update-desktop-database, where installed, to refresh the user's
// databases. False when a file could not be written.
bool WriteExtensionKeys(const TExtensionInfo& Info);

// Path as one argument of a desktop entry's Exec key: quoted, with the characters that are
// special inside quotes, in the key's string value and as field codes escaped.
QString DesktopExecArgument(const QString& Path);
