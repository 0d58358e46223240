#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package build/package/quillery_<version>_<arch>.deb with CPack.
#   package.sh              from the optimised build tree that run.sh uses too (build/release),
#                           compiled with all of Debian's hardening flags
#   package.sh BUILD_DIR    from a build tree configured already, built here if it is not
#                           (the test command packages its Debug tree: build/debug)
# The package's files are those `cmake --install` puts into /usr.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" build package
jobs=${QUILLERY_JOBS:-$(nproc)}

if [ $# -eq 0 ]; then
  build="$top/build/release"
  # Every hardening Debian knows, binding symbols at start too.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLERY_TESTS=OFF -DQUILLERY_BENCH=OFF \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
else
  build="$(cd "$1" && pwd)"
  [ -f "$build/CPackConfig.cmake" ] || { echo "package.sh: $1 is not a configured build tree" >&2; exit 2; }
fi
cmake --build "$build" -j "$jobs"

out="$top/build/package"
mkdir -p "$out"
rm -f "$out"/quillery_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  exit 1
}
rm -rf "$out/_CPack_Packages"
ls "$out"/quillery_*.deb
