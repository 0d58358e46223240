#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program (optimised) and starts it; arguments go to the program:
#   run.sh [FILE]          the note organiser, opening FILE
#   run.sh tool ARGS...    the command-line tool quillery-tool
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" build
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLERY_TESTS=OFF -DQUILLERY_BENCH=OFF >/dev/null
program=quillery
if [ "${1:-}" = tool ]; then
  program=quillery-tool
  shift
fi
cmake --build "$top/build/release" -j "${QUILLERY_JOBS:-$(nproc)}" --target "$program"
exec "$top/build/release/src/$program" "$@"
