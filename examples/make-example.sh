#!/usr/bin/env bash
# make-example.sh -- Builds a small example BBS and runs Tarvel on it.
#
# Usage: make-example.sh [folder]    (default: out/ beside this script)
# The BBS lives on a DOS drive C: whose files are <folder>/c/; Tarvel
# finds it through TARVEL_DRIVE_C, as it would find a real BBS tree copied
# from a DOS or OS/2 machine. Its configuration is the sample TARVEL.CTL
# beside this script, its templates those of templates/. TARVEL_BINARY
# names the program to run (default: the build tree's, else tarvel on PATH).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/out}"
tarvel="${TARVEL_BINARY:-}"
if [ -z "$tarvel" ]; then
  if [ -x "$here/../build/tarvel" ]; then
    tarvel="$here/../build/tarvel"
  else
    tarvel="$(command -v tarvel || true)"
  fi
fi
if [ -z "$tarvel" ]; then
  echo "make-example.sh: no tarvel program: build it or set TARVEL_BINARY" >&2
  exit 1
fi

rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
mkdir -p "$out/c/BBS/FILES/UTILS" "$out/c/BBS/FILES/GAMES" "$out/c/BBS/FILES/NEWUP" \
  "$out/c/BBS/LISTS" "$out/c/BBS/OUTBOUND" "$out/c/BBS/TEMP"

# Lines in DOS form: each ends in CR LF.
dos_lines() { printf '%s\r\n' "$@"; }

# A file of some size with a date: make_file PATH BYTES DATE
make_file() {
  head -c "$2" /dev/zero | tr '\0' 'x' >"$1"
  touch -d "$3" "$1"
}

# ---- area 1: utilities, old and new files, a long description ------------
u="$out/c/BBS/FILES/UTILS"
make_file "$u/PKZ204G.EXE" 202574 "2019-03-15 10:00"
make_file "$u/LIST95.ZIP" 81233 "2 days ago"
make_file "$u/4DOS602.ZIP" 694211 "5 days ago"
make_file "$u/ARJ241A.EXE" 250112 "2018-11-02 08:30"
dos_lines \
  "PKZ204G.EXE  [42] PKZIP 2.04g, the archiver every BBS uses" \
  "LIST95.ZIP   [07] LIST 9.5, Vernon Buerg's file viewer" \
  "4DOS602.ZIP  4DOS 6.02, the replacement command processor" \
  "             |with aliases, history and a better batch language" \
  "ARJ241A.EXE  ARJ 2.41a archiver by Robert Jung" \
  "QEDIT30.ZIP  QEdit 3.0 text editor (not on disk: listed as missing)" \
  >"$u/FILES.BBS"

# ---- area 2: games, all old -------------------------------------------------
g="$out/c/BBS/FILES/GAMES"
make_file "$g/DOOM19S.ZIP" 2394516 "2017-12-10 22:00"
make_file "$g/TETRIS.ZIP" 40960 "2016-06-01 12:00"
dos_lines \
  "DOOM19S.ZIP  [99] DOOM 1.9 shareware episode" \
  "TETRIS.ZIP   [13] Tetris clone for CGA, EGA and VGA" \
  >"$g/FILES.BBS"

# ---- area 3: new uploads ----------------------------------------------------
n="$out/c/BBS/FILES/NEWUP"
make_file "$n/TARVEL.ZIP" 123456 "1 day ago"
make_file "$n/NODELIST.Z42" 31337 "3 days ago"
dos_lines \
  "TARVEL.ZIP   Allfiles and newfiles lists for the sysop" \
  "NODELIST.Z42 FidoNet nodelist difference, day 042" \
  >"$n/FILES.BBS"

# ---- area 4: a CD-ROM area (INCLCDROM): sizes and dates come from the lines --
mkdir -p "$out/c/BBS/FILES/CDROM"
dos_lines \
  "SIMTEL.IDX    1843200 03-05-95 Index of the SimTel MS-DOS collection" \
  "GNUISH.ZIP     734003 11-22-94 GNU utilities for MS-DOS" \
  >"$out/c/BBS/FILES/CDROM/FILES.BBS"

# ---- the area list: directory, access level, name -----------------------------
# Area 5 names a directory that does not exist ("-- No Path --").
dos_lines \
  "C:\\BBS\\FILES\\UTILS 10 Utilities for DOS and OS/2" \
  "C:\\BBS\\FILES\\GAMES 10 Games and Fun" \
  "C:\\BBS\\FILES\\NEWUP 20 New Uploads" \
  "C:\\BBS\\FILES\\CDROM 10 CD-ROM Shareware" \
  "C:\\BBS\\FILES\\OFFLINE 10 Offline area (folder absent)" \
  >"$out/c/BBS/FLSEARCH.CTL"

# ---- the configuration and its templates, in DOS form -------------------------
mkdir -p "$out/c/BBS/TEMPLATES"
for template in "$here"/templates/*; do
  sed 's/$/\r/' "$template" >"$out/c/BBS/TEMPLATES/$(basename "$template")"
done
sed 's/$/\r/' "$here/TARVEL.CTL" >"$out/TARVEL.CTL"

echo "Example BBS written to $out"
echo

export TARVEL_DRIVE_C="$out/c"
# The announcement state (ANNOUNCE.TVL) is kept with the example, so each
# fresh example run announces its new files again.
export TARVEL_STATE_DIR="$out"
# First the dry run a sysop makes on a new configuration (it writes
# nothing), then the run itself.
echo "---- tarvel --check TARVEL.CTL ----"
(cd "$out" && "$tarvel" --check TARVEL.CTL)
echo
echo "---- tarvel TARVEL.CTL ----"
status=0
(cd "$out" && "$tarvel" TARVEL.CTL) || status=$?

echo
echo "Tarvel ended with exit code $status. Files it produced:"
(cd "$out" && find c/BBS/LISTS c/BBS/OUTBOUND -type f | sort | while read -r f; do
  printf '  %-40s %8d bytes\n' "$f" "$(stat -c %s "$f")"
done)
for list in ALLFILES.LST NEWFILES.LST OVERVIEW.ASC TOPDL.ASC; do
  if [ -f "$out/c/BBS/LISTS/$list" ]; then
    echo
    echo "---- $list (code page 437 shown as UTF-8) ----"
    iconv -f CP437 -t UTF-8 "$out/c/BBS/LISTS/$list" | tr -d '\r'
  fi
done
exit "$status"
