// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The caption of a group in the tasks tree: the due date shared by all tasks of the group. The
// text and the colour are derived from it each time the group is painted.

#include "model/uQVXML.h"

class TQVTaskCaption {
public:
  explicit TQVTaskCaption(TDateTime Date) : Date(Date) {}
  // The exact "TaskDT" value of the group's tasks; 0 for the tasks without date.
  TDateTime Date;
};
