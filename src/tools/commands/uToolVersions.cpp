// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolVersions.h"

#include "core/uGlobals.h"
#include "model/uQVDocumentKey.h"
#include "program/uGlobalObjects.h"
#include "safety/uQVVersions.h"
#include "session/uQVDocumentSession.h"
#include "tools/uToolCommon.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace {

// A negative count stands for a version whose notes are not known.
std::string NotesText(std::int64_t Notes) {
  return Notes < 0 ? std::string("? notes")
                   : ToolCount(static_cast<std::uint64_t>(Notes), "note", "notes");
}

} // namespace

// versions list FILE, versions restore FILE N OUT
int ToolVersions(const TToolArguments& Args) {
  // Files[0] is the subcommand. "list FILE" is two arguments and "restore FILE N OUT" is four. Any
  // other count, or any of --new, --xml, --from-xml or --backup, is a misuse.
  const bool list = Args.Files.size() == 2 && Args.Files[0] == "list";
  const bool restore = Args.Files.size() == 4 && Args.Files[0] == "restore";
  if ((!list && !restore) || Args.New || Args.ToXml || Args.FromXml || Args.Backup)
    return ToolUsageError();
  const std::string& file = Args.Files[1];
  const std::vector<TQVVersion> versions = ListVersions(file);
  if (list) {
    // An empty list is only reported on stderr; the command still exits 0.
    if (versions.empty())
      ToolError("no older versions of \"%s\" in \"%s\"", file.c_str(),
                VersionsFolderOfDocument(file).c_str());
    // Numbers start at 1 in the order ListVersions gives, so the N that restore takes is index
    // N-1.
    for (std::size_t i = 0; i < versions.size(); ++i)
      std::printf("%zu  %s  %llu bytes  %s  %s\n", i + 1, ToolLocalTime(versions[i].Time).c_str(),
                  static_cast<unsigned long long>(versions[i].Size),
                  NotesText(versions[i].Notes).c_str(), versions[i].Path.c_str());
    return 0;
  }
  const std::string& number = Args.Files[2];
  std::size_t n = 0;
  // N must be decimal digits filling the whole argument, from 1 up to the count. "2x", "0", "-1"
  // or a number past the last version all end with exit 1.
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
  if (error != std::errc() || end != number.data() + number.size() || n < 1 ||
      n > versions.size()) {
    ToolError("\"%s\" has no version %s; it has %zu", file.c_str(), number.c_str(),
              versions.size());
    return 1;
  }
  const TQVVersion& version = versions[n - 1];
  const std::string& out = Args.Files[3];
  // The globals are made only for restore, since unlocking and writing need the session.
  TToolGlobals globals;
  // Copied byte for byte once it has been read as a document; the version itself is a file no
  // write may replace.
  Session().AddSource(version.Path);
  // A protected version is read with its password; the key is known while it is copied.
  std::shared_ptr<const TQVDocumentKey> key;
  // A file without a seal header is read in clear. For a sealed one, Unlock goes through the
  // tool's questions for the password, and a null key ends the command.
  if (const std::optional<TQVSealHeader> header = SealHeaderOfFile(version.Path)) {
    key = Session().Unlock(version.Path, *header);
    if (!key) throw EQVError("\"" + version.Path + "\" was not opened.");
  }
  std::size_t notes = 0;
  // notes is set inside the write, so the line below can tell how many notes the copy holds.
  ToolWriteFile(out, TQVOutputKind::Document, [&] { return notes = RestoreVersion(version, out); });
  std::printf("version %zu of %s (%s) written to %s\n", n, ToolLocalTime(version.Time).c_str(),
              ToolCount(notes, "note", "notes").c_str(), out.c_str());
  return 0;
}
