#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the layers from the includes, the formatting and the documents' links, builds
# everything and runs every test: the Debug build (warnings are errors), the acceptance run of
# the program on a headless desktop, the Debian package, every test once more under
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, then a short run of every fuzz
# target over its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test e2e fuzz package
jobs=${QUILLERY_JOBS:-$(nproc)}

# Every include stays within its layer or below (docs/architecture.md).
python3 scripts/check-layers.py
# Every source is formatted as .clang-format says (`cmake --build build/debug --target format`
# mends it); generated code is left as its generator writes it.
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h'
  else # an exported tree
    find src tests bench fuzz testkit resources -type f \( -name '*.cpp' -o -name '*.h' \) \
      -printf '%p\0'
  fi
}
sources | grep -zv -e '/generated/' -e '^src/find/uFindFoldTable\.cpp$' |
  xargs -0 clang-format --dry-run -Werror
# Every relative link and picture of the README and docs/ leads to a file.
python3 scripts/check-links.py
# Every source and script names its licence (scripts/check-spdx.py --fix adds the line).
python3 scripts/check-spdx.py

cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build/debug -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/debug --output-on-failure -j "$jobs"
# The program used as a person would, on a headless desktop.
tests/e2e/run.sh build/debug

# The Debian package, made from the Debug tree just built (what is checked is the packaging;
# scripts/package.sh without arguments makes the optimised package), checked as Debian and the
# desktop see it.
scripts/package.sh build/debug
tests/package/check.sh build/package/quillery_*.deb

# Every test once more under the sanitizers, the windows' tests too: a use after free in a view
# or a leak anywhere fails the run.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLERY_SANITIZE=ON -DQUILLERY_GUI=ON \
  -DQUILLERY_BENCH=OFF
cmake --build build/sanitize -j "$jobs"
# The kill harness runs the sanitized tool, several times slower: half the rounds keep it short.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QUILLERY_KILL_ROUNDS=${QUILLERY_KILL_ROUNDS:-60} QT_QPA_PLATFORM=offscreen \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# The readers of untrusted input, fuzzed for a few seconds each (clang's libFuzzer). What a run
# finds new goes to a scratch folder, not into the seed corpus.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLERY_FUZZ=ON \
  -DQUILLERY_GUI=OFF -DQUILLERY_BENCH=OFF -DQUILLERY_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build/fuzz -j "$jobs"
fuzz_seconds=${QUILLERY_FUZZ_SECONDS:-10}
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=fuzz/corpus/${name#fuzz_}
  dict=fuzz/${name#fuzz_}.dict
  scratch=$(mktemp -d)
  log=build/fuzz/$name.log
  args=(-max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="build/fuzz/$name-")
  [ -f "$dict" ] && args+=(-dict="$dict")
  mkdir -p "$corpus"
  if ! "$target" "${args[@]}" "$scratch" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$name failed; the input is in build/fuzz/$name-*" >&2
    exit 1
  fi
  rm -rf "$scratch"
  echo "$name: $(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}') inputs" \
    "in ${fuzz_seconds} s, no findings"
done
echo "All tests passed."
