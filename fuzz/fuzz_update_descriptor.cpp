// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the update descriptor reader: whatever a server sends must read without a crash or a
// hang, and a descriptor that is taken must keep every promise the download relies on: plain,
// distinct file names inside the download folder, a run-after name among them, http(s)
// addresses, bounded sizes and whole SHA-256 sums.

#include "update/uQVUpdateCheck.h"
#include "update/uQVUpdateDescriptor.h"

#include <QSet>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const QByteArray text(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
  TQVUpdateDescriptor d;
  d.Description = QStringLiteral("before");
  QString error;
  const QUrl base(QStringLiteral("https://updates.example.org/quillery/update.ini"));
  if (!ParseUpdateDescriptor(text, base, d, error)) {
    Check(!error.isEmpty());
    Check(d.Description == QStringLiteral("before") && d.Files.isEmpty());
    return 0;
  }
  Check(d.Files.size() <= TQVUpdateDescriptor::MaxFiles);
  QSet<QString> names;
  for (const TFileDescription& file : d.Files) {
    Check(IsPlainFileName(file.Name));
    Check(!names.contains(file.Name));
    names.insert(file.Name);
    const QString scheme = file.Url.scheme();
    Check(file.Url.isValid() && (scheme == "http" || scheme == "https"));
    Check(!file.Url.host().isEmpty());
    Check(file.Size >= 0 && file.Size <= TQVUpdateDescriptor::MaxFileSize);
    Check(file.Sha256.size() == 32);
    Check(!file.Description.isEmpty());
  }
  Check(d.RunAfter.isEmpty() || names.contains(d.RunAfter));
  Check(!d.Time.isValid() || d.Date.isValid());

  if (d.HasVersion) {
    TQVVersion again;
    Check(TQVVersion::Parse(d.Version.ToString(), again) && again == d.Version);
  }
  TQVVersion local;
  TQVVersion::Parse(QStringLiteral("1.2.3.4"), local);
  for (const QDateTime& when : {QDateTime(), QDateTime(QDate(2024, 3, 10), QTime(12, 0, 30))}) {
    const int result = CompareUpdateVersion(d, local, when);
    Check(result == ucNewer || result == ucNewerByDate || result == ucNoNewer ||
          result == ucNewerByVersion);
  }
  return 0;
}
