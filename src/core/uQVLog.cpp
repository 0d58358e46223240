// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/uQVLog.h"

namespace {
TQVLogSink CurrentSink = nullptr;
}

void SetLogSink(TQVLogSink Sink) {
  CurrentSink = Sink;
}

void AddLogLine(std::string_view Subject, std::string_view Text) {
  // With no sink installed, the line is simply dropped; SetLogSink(nullptr) turns output off
  // again.
  if (CurrentSink) CurrentSink(Subject, Text);
}
