// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modes new files and folders get: what the user's umask leaves of 0666 and 0777, as the
// system leaves it of a file or folder that a program creates with those modes. A file that
// replaces another takes the mode of the one it replaces instead.

#include <sys/types.h>

// 0666 less the umask.
mode_t DefaultFileMode();
// 0777 less the umask.
mode_t DefaultFolderMode();
