// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/uQVUpdateCheck.h"

TQVUpdateCheck CompareUpdateVersion(const TQVUpdateDescriptor& Descriptor,
                                    const TQVVersion& LocalVersion,
                                    const QDateTime& LocalDateTime) {
  if (Descriptor.HasVersion) {
    if (Descriptor.Version > LocalVersion) return ucNewerByVersion;
    if (Descriptor.Version < LocalVersion) return ucNoNewer;
  }
  if (Descriptor.Date.isValid()) {
    if (!LocalDateTime.isValid()) return ucNewerByDate;
    if (!Descriptor.Time.isValid())
      return Descriptor.Date > LocalDateTime.date() ? ucNewerByDate : ucNoNewer;
    const QTime local = LocalDateTime.time();
    // Seconds are dropped: a local 14:30:59 against a descriptor's 14:30 compares equal, so not
    // newer.
    const QDateTime localMinute(LocalDateTime.date(), QTime(local.hour(), local.minute()));
    return QDateTime(Descriptor.Date, Descriptor.Time) > localMinute ? ucNewerByDate : ucNoNewer;
  }
  return Descriptor.HasVersion ? ucNoNewer : ucNewer;
}
