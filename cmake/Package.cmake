# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by scripts/package.sh with CPack from what cmake/Install.cmake
# installs, into /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillery)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillery developers")
set(CPACK_PACKAGE_CONTACT "${QUILLERY_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLERY_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLERY_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "note organiser with a tree of rich-text notes and tasks")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Quillery keeps notes in a tree, one document per file. Every note has a
rich-text body, a caption in its own font and colour, an icon and, if you
like, a due date that puts it into the tasks tree, grouped by day. Tree
edits undo and redo; documents are saved as compressed XML with a backup
and older versions of the previous ones.
.
The package also holds quillery-tool, which converts, inspects and rescues
data files from a shell.")
# The libraries the programs link, as Debian names them (dpkg-shlibdeps). What Qt loads at run
# time comes with them: the xcb platform plug-in with libqt6gui6, the SVG icon engine with
# libqt6svg6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# German standard buttons in Qt's own dialogs; the spelling checks words against Hunspell's
# dictionaries (English for the English program, or any other the user installed), German with
# the German program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, hunspell-en-us | hunspell-dictionary")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "hunspell-de-de")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
