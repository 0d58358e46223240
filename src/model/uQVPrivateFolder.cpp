// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVPrivateFolder.h"

#include <cerrno>
#include <sys/stat.h>

void CreatePrivateFolders(const std::string& Folder, std::error_code& Error) {
  Error.clear();
  if (Folder.empty()) {
    Error = std::make_error_code(std::errc::invalid_argument);
    return;
  }
  // Each part from the top down: what is missing is made, nothing that exists is touched.
  std::size_t end = Folder.find_first_not_of('/');
  while (end != std::string::npos) {
    end = Folder.find('/', end);
    const std::string part = Folder.substr(0, end);
    if (mkdir(part.c_str(), 0700) != 0) {
      const int error = errno;
      struct stat info {};
      if (error != EEXIST || stat(part.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        Error = std::error_code(error == EEXIST ? ENOTDIR : error, std::generic_category());
        return;
      }
    }
    if (end != std::string::npos) end = Folder.find_first_not_of('/', end);
  }
}
