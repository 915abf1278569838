#!/usr/bin/env bash
# `cpack -G DEB` of the build: the package is made, lists the programs, the
# private libraries and the data where they belong, and depends on the host
# libraries the programs link, as dpkg-shlibdeps found them.
#
#   debian_package.sh BUILD_FOLDER
#
# Exit status 0 passed, 1 failed, 77 skipped (no dpkg-deb or dpkg-shlibdeps).
set -uo pipefail

build=$(cd "${1:?usage: debian_package.sh BUILD_FOLDER}" && pwd)
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack: $(tail -20 "$work/cpack.log")"
package=$(ls "$work"/morvelo_*.deb 2>/dev/null | head -1)
[ -n "$package" ] || fail "no package made: $(tail -5 "$work/cpack.log")"

dpkg-deb -c "$package" | awk '{print $6}' >"$work/files"
for f in ./usr/bin/morvelo ./usr/bin/morvelo-cli ./usr/lib/morvelo/velkat10.so ./usr/lib/morvelo/trakdisc.so \
         ./usr/lib/morvelo/libw16kernel.so ./usr/share/morvelo/MORVELO.HLP ./usr/share/morvelo/DEFAULT.WAV \
         ./usr/share/applications/org.morvelo.Morvelo.desktop ./usr/share/doc/morvelo/copyright; do
  grep -qxF "$f" "$work/files" || fail "the package lacks $f"
done
grep -q '^\./usr/lib/x86_64\|^\./usr/local\|/build/' "$work/files" && fail "files out of place: $(grep '/build/\|/usr/local' "$work/files" | head -3)"

depends=$(dpkg-deb -f "$package" Depends)
for library in libsdl2 libfreetype6 libcdio; do
  [[ $depends == *"$library"* ]] || fail "Depends has no $library: $depends"
done
echo "passed: $(basename "$package"), $(wc -l <"$work/files") entries"
