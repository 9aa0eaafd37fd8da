#!/usr/bin/env bash
# check-install.sh -- Builds, installs into a scratch prefix, moves the build tree away and runs the installed program.
#
# Usage: scripts/check-install.sh
# The installed example script makes the example BBS in a scratch folder;
# the installed program checks its configuration (--check) and then runs it
# for real, while the build tree it came from is no longer where it was
# built, so nothing the program needs may live there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/ensure-packages.sh cmake g++ make

work="$(mktemp -d "${TMPDIR:-/tmp}/tarvel-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEL_TESTS=OFF >/dev/null
cmake --build "$work/build" -j"$(nproc)" --target tarvel >/dev/null
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null
mv "$work/build" "$work/build-moved-away"

examples="$work/prefix/share/doc/tarvel/examples"
program="$work/prefix/bin/tarvel"
for page in man1/tarvel.1 man5/tarvel.ctl.5; do
  test -f "$work/prefix/share/man/$page" || { echo "check-install.sh: $page not installed" >&2; exit 1; }
done

# The example BBS, made and run once by the installed script ...
env -u TARVEL_STATE_DIR TARVEL_BINARY="$program" PATH=/usr/bin:/bin \
  bash "$examples/make-example.sh" "$work/bbs" >"$work/example.log" 2>&1 || {
  cat "$work/example.log" >&2
  echo "check-install.sh: the installed program failed on the example BBS" >&2
  exit 1
}
# ... then checked and run again the way a sysop does it.
cd "$work/bbs"
export TARVEL_DRIVE_C="$work/bbs/c" TARVEL_STATE_DIR="$work/bbs"
echo "== $program --check TARVEL.CTL"
"$program" --check TARVEL.CTL
echo "== $program TARVEL.CTL"
"$program" TARVEL.CTL
for list in ALLFILES.LST NEWFILES.LST OVERVIEW.ASC TOPDL.ASC; do
  test -s "c/BBS/LISTS/$list" || { echo "check-install.sh: no $list" >&2; exit 1; }
done
echo "The installed program ran the example BBS with its build tree moved away."
