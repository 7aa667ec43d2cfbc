#!/usr/bin/env bash
# Builds the Debian package from a build dir and checks what a user would install: the programs,
# the menu entry, the icons, the AppStream entry, and the dependencies a fresh machine needs to
# run the panel (Qt 6 widgets and serial port; the Song face is compiled in, with its licence in
# the package's docs, and no CJK font package is needed). Every fault found is listed; the exit
# status is non-zero when there is one.
#
#   scripts/check-package.sh [BUILD_DIR]     (default: build)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
app_id=io.github.orvane.panel

faults=0
fault() {
  echo "check-package: FAULT: $*" >&2
  faults=$((faults + 1))
}

for tool in cpack dpkg-deb desktop-file-validate appstreamcli readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-package: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done
if [ ! -x "$build/orvane-panel" ]; then
  echo "check-package: $build/orvane-panel is missing; build first (cmake --build $build)" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/check-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# cpack names the file it wrote; taking that one avoids picking up a stale package.
if ! (cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "check-package: cpack -G DEB failed in $build" >&2
  exit 1
fi
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$work/cpack.log" | tail -n 1)
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  cat "$work/cpack.log" >&2
  echo "check-package: cpack did not report a .deb" >&2
  exit 1
fi
echo "check-package: checking $deb"

# --- contents ---
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
sizes=(16 32 48 64 128 256)
wanted=(
  /usr/bin/orvane-panel
  /usr/share/applications/$app_id.desktop
  /usr/share/metainfo/$app_id.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/orvane-panel.svg
)
for s in "${sizes[@]}"; do
  wanted+=("/usr/share/icons/hicolor/${s}x${s}/apps/orvane-panel.png")
done
if [ -x "$build/orvane-sim" ]; then
  wanted+=(/usr/bin/orvane-sim)
fi
for f in "${wanted[@]}"; do
  grep -qxF "$f" "$work/contents" || fault "the package lacks $f"
done

# --- control fields ---
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orvane-panel ] || fault "Package is '$(field Package)', not orvane-panel"
[ "$(field Section)" = sound ] || fault "Section is '$(field Section)', not sound"
[ -n "$(field Maintainer)" ] || fault "Maintainer is empty"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(field Version)" = "$version" ] || fault "Version is '$(field Version)', project is '$version'"

# One dependency per line; an alternative "a | b" stays on its line.
field Depends | tr ',' '\n' | sed 's/^ *//; s/ *$//' >"$work/depends"
echo "check-package: Depends:"
sed 's/^/  /' "$work/depends"
depends_on() { grep -qE "(^|\| )$1( |$)" "$work/depends"; }
depends_on libqt6widgets6 || fault "Depends does not name libqt6widgets6 (Qt 6 widgets)"
if ! depends_on libqt6serialport6; then
  # dpkg-shlibdeps names only what the program links. While main() is a stub that opens no port,
  # the panel does not link the serial port library at all; say so, but only a panel that links
  # it and still lacks the dependency is a broken package.
  if readelf -d "$build/orvane-panel" | grep -q 'NEEDED.*libQt6SerialPort'; then
    fault "Depends does not name libqt6serialport6 (Qt 6 serial port)"
  else
    echo "check-package: NOTE: orvane-panel does not link libQt6SerialPort yet, so Depends" \
      "cannot name libqt6serialport6; this becomes a fault once the panel opens ports" >&2
  fi
fi
# The window font is compiled in: a CJK font package would be a needless hundred megabytes.
if grep -qE '(^|\| )fonts-(noto-cjk|arphic-uming)' "$work/depends"; then
  fault "Depends names a CJK font package, but the window's Song face is compiled in"
fi

# --- the installed files themselves ---
root=$work/root
dpkg-deb -x "$deb" "$root"

desktop=$root/usr/share/applications/$app_id.desktop
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || fault "desktop-file-validate rejects $app_id.desktop"
  exec_prog=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$root/usr/bin/$exec_prog" ] || fault "the desktop entry runs '$exec_prog', not in usr/bin"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ "$icon" = orvane-panel ] || fault "the desktop entry names icon '$icon', not orvane-panel"
fi

metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" || fault "appstreamcli rejects $app_id.metainfo.xml"
  grep -q "<release version=\"$version\"" "$metainfo" ||
    fault "the AppStream entry has no release $version"
fi
# The tree as a whole: the entry, its desktop file and its icon must find each other.
appstreamcli validate-tree --no-net "$root" || fault "appstreamcli validate-tree rejects the tree"

# The licence of the compiled-in Song face travels with the program.
[ -f "$root/usr/share/doc/orvane-panel/OFL.txt" ] ||
  fault "usr/share/doc/orvane-panel/OFL.txt (the licence of the Song face) is missing"

# A PNG under NxN/ must be N by N pixels (width and height are bytes 16..23 of the file).
for s in "${sizes[@]}"; do
  png=$root/usr/share/icons/hicolor/${s}x${s}/apps/orvane-panel.png
  [ -f "$png" ] || continue
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print ($1*16777216+$2*65536+$3*256+$4), ($5*16777216+$6*65536+$7*256+$8)}')
  [ "$w" = "$s" ] && [ "$h" = "$s" ] || fault "the ${s}x${s} icon is ${w}x${h}"
done

if [ "$faults" -ne 0 ]; then
  echo "check-package: $faults fault(s) in $deb" >&2
  exit 1
fi
echo "check-package: OK"
