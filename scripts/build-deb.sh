#!/usr/bin/env bash
# build-deb.sh -- Builds the Debian package, unpacks it into a scratch root and runs it on the example BBS.
#
# Usage: scripts/build-deb.sh
# The package is built with dpkg-buildpackage from a copy of the tree (so
# no build debris lands in it) and left in build-deb/. Lintian's errors fail
# the script where lintian is installed. The unpacked program (dpkg -x)
# then runs the installed example script, and its lists must equal those of
# the program built from this tree.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/ensure-packages.sh cmake g++ make debhelper dpkg-dev fakeroot lintian adduser

work="$(mktemp -d "${TMPDIR:-/tmp}/tarvel-deb.XXXXXX")"
trap 'rm -rf "$work"' EXIT

version="$(dpkg-parsechangelog -l debian/changelog -S Version)"
source="$work/tarvel-${version%-*}"
mkdir -p "$source"
# The tracked files and the new ones not yet committed, never the build trees.
git ls-files -z --cached --others --exclude-standard | tar -C "$root" --null -T - -cf - | tar -C "$source" -xf -

echo "== dpkg-buildpackage"
(cd "$source" && dpkg-buildpackage -b -us -uc >"$work/build.log" 2>&1) || {
  tail -40 "$work/build.log" >&2
  echo "build-deb.sh: dpkg-buildpackage failed (log above)" >&2
  exit 1
}
deb="$(ls "$work"/tarvel_*.deb)"
mkdir -p build-deb
cp "$deb" build-deb/
echo "built build-deb/$(basename "$deb")"

if command -v lintian >/dev/null; then
  echo "== lintian"
  lintian --tag-display-limit 0 "$deb" | tee "$work/lintian.log" || true
  if grep -q '^E:' "$work/lintian.log"; then
    echo "build-deb.sh: lintian reports errors" >&2
    exit 1
  fi
fi

echo "== the unpacked package runs the example BBS"
dpkg -x "$deb" "$work/root"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tarvel >/dev/null
now="$(date '+%Y-%m-%d %H:%M:%S')"
run_example() {  # script program folder
  env -u TARVEL_STATE_DIR TARVEL_NOW="$now" TARVEL_BINARY="$2" PATH=/usr/bin:/bin bash "$1" "$3" >"$3.log" 2>&1 || {
    cat "$3.log" >&2
    echo "build-deb.sh: the example run of $2 failed" >&2
    exit 1
  }
}
run_example "$work/root/usr/share/doc/tarvel/examples/make-example.sh" "$work/root/usr/bin/tarvel" "$work/installed"
run_example examples/make-example.sh "$root/build/tarvel" "$work/built"
for dir in c/BBS/LISTS c/BBS/OUTBOUND; do
  diff -r "$work/built/$dir" "$work/installed/$dir"
done
echo "The installed program's lists equal the build tree's: $(ls "$work/installed/c/BBS/LISTS" | tr '\n' ' ')"
