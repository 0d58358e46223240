// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Extended attributes carried from a file to the file that replaces it. Access control lists
// are extended attributes too (system.posix_acl_access), so copying the attributes byte for
// byte carries them over exactly, without reading them.

#include <string>

// Copies every extended attribute of the file From to the open file To. Those of the user
// namespace and the access control lists must arrive, or an EQVError says which did not:
// losing an ACL would change who may read the notes. The others (security labels, trusted.*)
// need privileges the program may not have and are carried where the system allows.
void CopyExtendedAttributes(const std::string& From, int To);
