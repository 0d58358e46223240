// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVFileAttributes.h"

#include "core/uQVError.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/xattr.h>
#include <vector>

namespace {

// These are the names whose loss throws: the user namespace and the ACLs.
bool MustArrive(std::string_view Name) {
  return Name.starts_with("user.") || Name.starts_with("system.posix_acl_");
}

// The names of From's attributes, each ending in a NUL; empty where there are none or the file
// system keeps none.
std::vector<char> NamesOf(const std::string& From) {
  for (;;) {
    const ssize_t size = listxattr(From.c_str(), nullptr, 0);
    if (size <= 0) return {};
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t got = listxattr(From.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return names;
    }
    if (errno != ERANGE) return {}; // grown meanwhile: ask again
  }
}

} // namespace

void CopyExtendedAttributes(const std::string& From, int To) {
  const std::vector<char> names = NamesOf(From);
  std::vector<char> value;
  // The names come one after another, each ending in a NUL; at steps past each name and its NUL.
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    ssize_t size;
    // The value's size is asked first, then the value is read; ERANGE means the value grew in
    // between, so both steps are repeated.
    for (;;) {
      size = getxattr(From.c_str(), name, nullptr, 0);
      if (size < 0) break;
      value.resize(static_cast<std::size_t>(size));
      size = getxattr(From.c_str(), name, value.data(), value.size());
      if (size >= 0 || errno != ERANGE) break;
    }
    if (size < 0 && errno == ENODATA) continue; // removed meanwhile
    // A failed read or set falls through here. Only a name MustArrive accepts throws, with errno
    // from whichever call failed; any other name is passed over.
    if (size >= 0 && fsetxattr(To, name, value.data(), static_cast<std::size_t>(size), 0) == 0)
      continue;
    if (MustArrive(name))
      throw EQVError(std::string("the file's extended attribute ") + name +
                     " cannot be carried over (" + std::strerror(errno) + ")");
  }
}
