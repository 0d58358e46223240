#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a built Debian package as Debian and the desktop see it:
#   tests/package/check.sh build/package/quillery_<version>_<arch>.deb
# lintian finds no error; it depends on the package of every library the programs link and
# recommends a dictionary for the spelling; the desktop entry and the AppStream data validate;
# unpacked into a scratch root, every file lies where the desktop looks for it and names what is
# there; the programs run; and the installed program, started with that root as the system's
# data folder, writes no file type registration of its own, while without it, it does.
set -euo pipefail
deb=$(realpath "${1:?usage: check.sh PACKAGE.deb}")
scratch=$(mktemp -d)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
  echo "check.sh: $*" >&2
  failures=$((failures + 1))
}

# Debian's own checks.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

# Every package it depends on, recommends or suggests is one apt knows, or one that others
# provide (hunspell-dictionary).
for name in $(dpkg-deb -f "$deb" Depends Recommends Suggests | sed 's/^[A-Za-z]*: //' |
  tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | sort -u); do
  policy=$(apt-cache policy "$name" 2>/dev/null)
  grep -q 'Candidate: [^(]' <<<"$policy" ||
    apt-cache showpkg "$name" 2>/dev/null | sed '1,/^Reverse Provides:/d' | grep -q . ||
    fail "apt knows no package $name"
done

# The spelling needs a dictionary: English, or any other, is recommended, German suggested.
dpkg-deb -f "$deb" Recommends | tr ',' '\n' | grep -qx ' *hunspell-en-us | hunspell-dictionary *' ||
  fail "the package does not recommend hunspell-en-us | hunspell-dictionary"
dpkg-deb -f "$deb" Suggests | tr ',' '\n' | grep -qx ' *hunspell-de-de *' ||
  fail "the package does not suggest hunspell-de-de"

root=$scratch/root
dpkg -x "$deb" "$root"
share=$root/usr/share

# Every library the programs link comes from a package it depends on: asked of dpkg, which
# package holds the file the loader finds for each needed name.
depends=" $(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | tr '\n' ' ') "
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
loader_cache=$(/sbin/ldconfig -p)
for program in "$root"/usr/bin/*; do
  for needed in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
    found=$(awk -v name="$needed" '$1 == name && /x86-64/ && !seen++ { print $NF }' <<<"$loader_cache")
    [ -n "$found" ] || { fail "$(basename "$program") links $needed, which the loader cannot find"; continue; }
    file=$(basename "$(realpath "$found")")
    owner=$(dpkg-query -S "*/$multiarch/$file" 2>/dev/null | sed -n '1s/:.*//p')
    if [ -z "$owner" ]; then
      fail "no package holds $file ($needed, linked by $(basename "$program"))"
    elif [[ "$depends" != *" $owner "* ]]; then
      fail "$(basename "$program") links $needed from $owner, which is not in Depends"
    fi
  done
done

# Where the desktop looks: the programs in the path, their desktop entry, the file type, the
# icons of the theme, the AppStream data, the manual pages, the package's documents.
sizes="16 22 24 32 48 64 128 256 512"
expected=(usr/bin/quillery usr/bin/quillery-tool usr/share/applications/quillery.desktop
  usr/share/mime/packages/quillery.xml usr/share/man/man1/quillery.1.gz
  usr/share/man/man1/quillery-tool.1.gz usr/share/doc/quillery/copyright
  usr/share/doc/quillery/changelog.gz)
for icon in apps/quillery mimetypes/application-x-quillery; do
  expected+=("usr/share/icons/hicolor/scalable/$icon.svg")
  for size in $sizes; do expected+=("usr/share/icons/hicolor/${size}x${size}/$icon.png"); done
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "missing /$file"
done
for program in quillery quillery-tool; do
  [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done
metainfo=$(find "$share/metainfo" -name '*.metainfo.xml' 2>/dev/null | head -n1)
[ -n "$metainfo" ] || fail "no AppStream data in /usr/share/metainfo"

# Every PNG is as large as the folder it lies in says.
python3 - "$share/icons/hicolor" <<'PY' || fail "icon sizes do not match their folders"
import pathlib, struct, sys
bad = 0
for png in pathlib.Path(sys.argv[1]).glob("*x*/*/*.png"):
    head = png.read_bytes()[:24]
    want = tuple(int(n) for n in png.parent.parent.name.split("x"))
    if head[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", head[16:24]) != want:
        print(f"{png}: not a {want[0]} x {want[1]} PNG", file=sys.stderr)
        bad += 1
sys.exit(bad)
PY

desktop=$share/applications/quillery.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $(basename "$metainfo")"

# The entry, the AppStream data and the file type name each other and what is installed.
key() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
exec_program=$(key Exec | cut -d' ' -f1)
[ -x "$root/usr/bin/$exec_program" ] || fail "Exec names $exec_program, not an installed program"
icon=$(key Icon)
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon has no icon in the theme"
grep -q "<launchable type=\"desktop-id\">quillery.desktop</launchable>" "$metainfo" ||
  fail "the AppStream data does not launch quillery.desktop"
mime_type=$(key MimeType | cut -d';' -f1)
mime_icon=$(sed -n 's/.*<icon name="\([^"]*\)".*/\1/p' "$share/mime/packages/quillery.xml")
[ -f "$share/icons/hicolor/scalable/mimetypes/$mime_icon.svg" ] ||
  fail "the file type's icon $mime_icon is not in the theme"

# What dpkg's trigger does on installation: the data files get their type.
update-mime-database "$share/mime" >"$scratch/mime.log" 2>&1 || {
  cat "$scratch/mime.log" >&2
  fail "update-mime-database rejects the file type"
}
grep -qx "[0-9]*:$mime_type:\*\.qvx" "$share/mime/globs2" ||
  fail "*.qvx does not get the type $mime_type"

# The manual pages format without a warning.
for page in "$share"/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# The programs run from the package.
version=$(dpkg-deb -f "$deb" Version)
[ "$("$root/usr/bin/quillery-tool" --version)" = "quillery-tool $version" ] ||
  fail "quillery-tool does not run or tells another version"
"$root/usr/bin/quillery-tool" convert --new "$scratch/new.qvx" &&
  "$root/usr/bin/quillery-tool" info "$scratch/new.qvx" >/dev/null ||
  fail "quillery-tool cannot write and read a new document"

# Starts the installed program on a new document with SYSTEM as the system's data folder and an
# empty home, waits until the document is open (its lock appears, after the start-up
# registration), ends it and prints what it wrote into the user's data folder.
user_registration() {
  local home=$scratch/home-$1 system=$2
  mkdir -p "$home"
  "$root/usr/bin/quillery-tool" convert --new "$home/notes.qvx"
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_DATA_DIRS=$system \
    QT_QPA_PLATFORM=offscreen "$root/usr/bin/quillery" "$home/notes.qvx" >/dev/null 2>&1 &
  program_pid=$!
  for _ in $(seq 300); do
    [ -e "$home/.notes.qvx.lock" ] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -e "$home/.notes.qvx.lock" ] || fail "the installed program did not open a document"
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  if [ -d "$home/data" ]; then (cd "$home" && find data -type f | sort); fi
}
written=$(user_registration installed "$share")
[ -z "$written" ] || fail "installed, the program still registered the file type: $written"
mkdir -p "$scratch/empty"
written=$(user_registration bare "$scratch/empty")
grep -qx "data/mime/packages/quillery.xml" <<<"$written" ||
  fail "without the system's registration the program registered nothing"

if [ "$failures" -ne 0 ]; then
  echo "check.sh: $failures checks of $(basename "$deb") failed" >&2
  exit 1
fi
echo "$(basename "$deb"): lintian, dependencies, desktop entry, AppStream data, file places and start-up registration checked"
