// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVDocumentKey.h"

#include "core/uQVFd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// This lock guards Keys; each function that reads or changes Keys holds it.
std::mutex KeysLock;
// Weak pointers keep a remembered key from outliving the documents that hold it.
std::vector<std::weak_ptr<const TQVDocumentKey>> Keys;

} // namespace

EQVNeedsPassword::EQVNeedsPassword(std::string FileName, TQVSealHeader Header)
    : EQVError("\"" + FileName + "\" is protected by a password."), FileName(std::move(FileName)),
      Header(std::move(Header)) {}

TQVKeyHandle MakeDocumentKey(const TQVPassword& Password) {
  // Fresh parameters on each call give two different keys for the same password.
  const TQVKdfParameters kdf = TQVKdfParameters::Fresh();
  return std::make_shared<const TQVDocumentKey>(TQVDocumentKey{kdf, DeriveKey(Password, kdf)});
}

TQVKeyHandle UnlockWith(const TQVSealHeader& Header, const TQVPassword& Password) {
  // The key is derived with the file's own parameters, then checked against the header; on a
  // mismatch it is dropped.
  auto key = std::make_shared<const TQVDocumentKey>(
      TQVDocumentKey{Header.Kdf, DeriveKey(Password, Header.Kdf)});
  if (!KeyFits(Header, key->Key)) return nullptr;
  return key;
}

void RememberKey(const TQVKeyHandle& Key) {
  if (!Key) return;
  const std::lock_guard lock(KeysLock);
  // Expired entries are dropped first; a key already present, compared by pointer, is not added
  // twice.
  std::erase_if(Keys, [](const auto& Known) { return Known.expired(); });
  for (const auto& known : Keys)
    if (known.lock() == Key) return;
  Keys.push_back(Key);
}

TQVKeyHandle KnownKeyFor(const TQVSealHeader& Header) {
  const std::lock_guard lock(KeysLock);
  // The answer is the first live key that fits, in the order the keys were remembered.
  for (const auto& known : Keys)
    if (TQVKeyHandle key = known.lock(); key && KeyFits(Header, key->Key)) return key;
  return nullptr;
}

std::optional<TQVSealHeader> SealHeaderOfFile(const std::string& FileName) {
  const int fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const TQVFd closer(fd);
  std::vector<unsigned char> bytes(SealHeaderSize);
  std::size_t done = 0;
  // Reading retries on EINTR and stops at end of file or on error; a short file leaves done below
  // the header size, and IsSealed judges what was read.
  while (done < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  if (!IsSealed(bytes.data(), done)) return std::nullopt;
  try {
    return ReadSealHeader(bytes.data(), done);
  } catch (const EQVError& error) {
    // The reader's message is given again with the file name in front.
    throw EQVError("\"" + FileName + "\" " + error.what());
  }
}
