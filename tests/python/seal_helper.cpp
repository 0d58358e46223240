// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of the sealed file for sealed_file.py, which checks it against a reader and
// a writer of its own written from docs/formats.md:
//   quillery_seal_helper seal PASSWORD_FILE IN OUT [CHUNK_SIZE]   (the least key derivation cost)
//   quillery_seal_helper open PASSWORD_FILE IN OUT
//   quillery_seal_helper box PASSWORD_FILE IN OUT AD   (OUT: the 16-byte salt, then the box)
// The password file holds the password's bytes exactly. Exit 0 done, 1 a wrong password,
// 2 a damaged file, 3 any other error, each with its message on stderr.

#include "protect/uQVKeyDerivation.h"
#include "protect/uQVSealedBox.h"
#include "protect/uQVSealedFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const char* Name) {
  std::ifstream in(Name, std::ios::binary);
  if (!in) throw EQVError(std::string("cannot read ") + Name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const char* Name, const void* Data, std::size_t Size) {
  std::ofstream out(Name, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  if (!out.flush()) throw EQVError(std::string("cannot write ") + Name);
}

} // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (argc < 5 || (command != "seal" && command != "open" && command != "box") ||
      (command == "box" && argc != 6)) {
    std::cerr << "usage: quillery_seal_helper seal|open|box PASSWORD_FILE IN OUT [CHUNK_SIZE|AD]\n";
    return 3;
  }
  try {
    const TQVPassword password(ReadAll(argv[2]));
    const std::string in = ReadAll(argv[3]);
    if (command == "seal") {
      SetFastDerivationForTests(true);
      const TQVKdfParameters kdf = TQVKdfParameters::Fresh();
      const std::uint32_t chunk =
          argc > 5 ? static_cast<std::uint32_t>(std::stoul(argv[5])) : SealDefaultChunkSize;
      const std::vector<std::uint8_t> file =
          SealBytes(DeriveKey(password, kdf), kdf, in.data(), in.size(), chunk);
      WriteAll(argv[4], file.data(), file.size());
    } else if (command == "box") {
      SetFastDerivationForTests(true);
      const TQVKdfParameters kdf = TQVKdfParameters::Fresh();
      const std::string box = SealBox(DeriveKey(password, kdf), in, argv[5]);
      const std::string out = std::string(kdf.Salt.begin(), kdf.Salt.end()) + box;
      WriteAll(argv[4], out.data(), out.size());
    } else {
      const TQVSealHeader header = ReadSealHeader(in.data(), in.size());
      const std::vector<std::uint8_t> plain =
          OpenSealed(in.data(), in.size(), DeriveKey(password, header.Kdf));
      WriteAll(argv[4], plain.data(), plain.size());
    }
    return 0;
  } catch (const EQVWrongPassword& e) {
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const EQVSealDamaged& e) {
    std::cerr << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 3;
  }
}
