#!/usr/bin/env bash
# Builds the Debian package from a build dir and checks what a user would install: the programs,
# the menu entry, the icons, the AppStream entry, a manual page for every program, the copyright
# file and the changelog, the dependencies a fresh machine needs to run the panel (Qt 6 widgets
# and serial port, the remote's HTTP server, WebSockets and QR code, Qt's translations; the Song
# face is compiled in, with its licence in the package's docs, so no CJK font package is needed),
# and lintian's verdict with its pedantic and information tags too (lintian --pedantic -I): no
# tag at all (a tag that has to stay is named in docs/packaging.md with why, and let through
# here). Every fault found is listed; the exit status is non-zero when there is one.
#
#   scripts/check-package.sh [BUILD_DIR]     (default: build)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
app_id=io.github.orvane.panel

faults=0
fault() {
  echo "check-package: FAULT: $*" >&2
  faults=$((faults + 1))
}

for tool in cpack dpkg-deb desktop-file-validate appstreamcli readelf lintian; do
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
plugin_dir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
plugin=/usr/${plugin_dir:-lib}/orvane/plugins/orvane-remote.so
wanted=(
  /usr/bin/orvane-panel
  "$plugin"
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
if [ -x "$build/orvane-ctl" ]; then
  wanted+=(/usr/bin/orvane-ctl /usr/share/man/man1/orvane-ctl.1.gz)
fi
# Every manual page of the source, in the section its name ends in; the copyright file and the
# changelog, where Debian looks for them.
for page in "$source_dir"/packaging/man/*.[1-9]; do
  [ -e "$page" ] || continue
  name=$(basename "$page")
  wanted+=("/usr/share/man/man${name##*.}/$name.gz")
done
wanted+=(/usr/share/doc/orvane-panel/copyright /usr/share/doc/orvane-panel/changelog.gz)
for f in "${wanted[@]}"; do
  grep -qxF "$f" "$work/contents" || fault "the package lacks $f"
done
# Every program gets its manual page, whoever adds the program.
while read -r prog; do
  grep -qxF "/usr/share/man/man1/$(basename "$prog").1.gz" "$work/contents" ||
    fault "$prog has no manual page (packaging/man/$(basename "$prog").1)"
done < <(grep '^/usr/bin/.' "$work/contents")

# --- control fields ---
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orvane-panel ] || fault "Package is '$(field Package)', not orvane-panel"
[ "$(field Section)" = sound ] || fault "Section is '$(field Section)', not sound"
[[ "$(field Maintainer)" =~ ^[^\<\>@]+\ \<[^\ \<\>@]+@[^\ \<\>@]+\.[^\ \<\>@]+\>$ ]] ||
  fault "Maintainer is '$(field Maintainer)', not \"Name <address>\""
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
depends_on qt6-translations-l10n ||
  fault "Depends does not name qt6-translations-l10n (the Chinese OK and Cancel buttons)"
# The room's remote: Qt's HTTP server and WebSockets, and the QR code of its pairing address.
for lib in libqt6httpserver6 libqt6websockets6 libqrencode4; do
  depends_on "$lib" || fault "Depends does not name $lib (the room's remote)"
done
# The window font is compiled in: a CJK font package would be a needless hundred megabytes.
if grep -qE '(^|\| )fonts-(noto-cjk|arphic-uming)' "$work/depends"; then
  fault "Depends names a CJK font package, but the window's Song face is compiled in"
fi

# --- the installed files themselves ---
root=$work/root
dpkg-deb -x "$deb" "$root"

# The command line runs where no desktop is: it must not need Qt's widgets or GUI.
ctl=$root/usr/bin/orvane-ctl
if [ -f "$ctl" ] && readelf -d "$ctl" | grep -qE 'NEEDED.*libQt6(Widgets|Gui)'; then
  fault "orvane-ctl links Qt Widgets or Qt Gui"
fi
# The room's remote is the plugin, loaded for --remote and serve alone: neither program links its
# libraries.
for prog in usr/bin/orvane-panel usr/bin/orvane-ctl; do
  [ -f "$root/$prog" ] || continue
  if readelf -d "$root/$prog" | grep -qE 'NEEDED.*lib(Qt6(HttpServer|WebSockets|Network)|qrencode)'; then
    fault "$prog links a library of the remote; only $plugin may"
  fi
done
# The programs look for it at absolute paths compiled in, the package's among them: run from
# where it was unpacked, orvane-ctl is a copy, and names every installed place it looked at
# before it opens a port. (Where a remote is installed on this machine, it takes that one.)
if [ -x "$ctl" ]; then
  looked=$(XDG_RUNTIME_DIR=$work "$ctl" --port 16 serve 2>&1 >/dev/null || true)
  case $looked in
    *"the remote is not installed"*)
      [[ "$looked" == *"$plugin"* ]] || fault "orvane-ctl does not look for the remote at $plugin: $looked" ;;
    *) echo "check-package: NOTE: a remote is installed on this machine; orvane-ctl's places" \
      "were not checked ($looked)" >&2 ;;
  esac
fi
if [ -f "$root$plugin" ]; then
  readelf -d "$root$plugin" | grep -q 'NEEDED.*libQt6HttpServer' ||
    fault "$plugin does not link Qt HttpServer: it is not the remote"
  # Its own copy of the panel's code stays its own: it exports Qt's plugin entry and nothing else.
  exported=$(readelf --dyn-syms -W "$root$plugin" |
    awk '($5 == "GLOBAL" || $5 == "WEAK") && $7 != "UND" {print $8}' | grep -v '^qt_plugin_' |
    tr '\n' ' ' || true)
  [ -z "$exported" ] || fault "$plugin exports more than the plugin's entry: $exported"
fi
man=$root/usr/share/man/man1/orvane-ctl.1.gz
if [ -f "$man" ] && command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$man" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fault "the manual page of orvane-ctl has warnings: $warnings"
fi

# The panel's manual page leads to the command line's.
panel_man=$root/usr/share/man/man1/orvane-panel.1.gz
if [ -f "$panel_man" ]; then
  gzip -dc "$panel_man" | sed -n '/^\.SH SEE ALSO/,/^\.SH/p' | grep -q '^\.BR orvane-ctl (1)' ||
    fault "the SEE ALSO of orvane-panel(1) does not name orvane-ctl(1)"
fi

desktop=$root/usr/share/applications/$app_id.desktop
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || fault "desktop-file-validate rejects $app_id.desktop"
  # The entry and each of its actions ("With remote") run a program of the package.
  while read -r exec_prog; do
    [ -x "$root/usr/bin/$exec_prog" ] || fault "the desktop entry runs '$exec_prog', not in usr/bin"
  done < <(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  # Its Chinese name and comment, for a desktop in Chinese, and the words a search finds it by.
  for key in 'Name\[zh_CN\]' 'Comment\[zh_CN\]' 'Keywords' 'Keywords\[zh_CN\]'; do
    grep -q "^$key=." "$desktop" || fault "the desktop entry has no ${key//\\/}"
  done
  grep -qx 'Exec=orvane-panel --remote' "$desktop" ||
    fault "the desktop entry has no action that starts the remote (orvane-panel --remote)"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ "$icon" = orvane-panel ] || fault "the desktop entry names icon '$icon', not orvane-panel"
  # Qt names the window class after the program (its application name): docks match it here.
  panel_prog=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop" | head -n 1)
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  [ "$wm_class" = "$panel_prog" ] ||
    fault "the desktop entry's StartupWMClass is '$wm_class', not the window class '$panel_prog'"
fi

# The licence: LICENSE in the source, named in the copyright file and in the AppStream entry.
copyright=$root/usr/share/doc/orvane-panel/copyright
licence=$(sed -n 's/^License: *//p' "$copyright" 2>/dev/null | head -n 1)
[ -n "$licence" ] || fault "the copyright file names no licence"
[ -f "$source_dir/LICENSE" ] || fault "the source has no LICENSE"
grep -q "<project_license>$licence</project_license>" \
  "$root/usr/share/metainfo/$app_id.metainfo.xml" 2>/dev/null ||
  fault "the AppStream entry does not name the licence '$licence'"
changelog=$root/usr/share/doc/orvane-panel/changelog.gz
if [ -f "$changelog" ]; then
  top=$(gzip -dc "$changelog" | sed -n '1s/^orvane-panel (\([^)]*\)).*/\1/p')
  [ "$top" = "$version" ] || fault "the changelog's latest entry is '$top', the package '$version'"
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

# The hardening of Debian's own builds (CMake's ORVANE_HARDEN): every program's relocations are
# bound at start (lintian's hardening-no-bindnow looks at the same flag). A build that is not
# hardened on purpose (the sanitizers', a Debug build, ORVANE_HARDEN off) makes no release
# package: its hardening tags are let through.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
hardened=1
if [ "$(cache ORVANE_HARDEN)" = OFF ] || [ "$(cache ORVANE_SANITIZE)" = ON ] ||
  [ "$(cache ORVANE_FUZZ)" = ON ] || [ "$(cache CMAKE_BUILD_TYPE)" = Debug ]; then
  hardened=0
  echo "check-package: NOTE: $build is not a hardened build; its hardening is not checked" >&2
fi
for prog in usr/bin/orvane-panel usr/bin/orvane-ctl usr/bin/orvane-sim "${plugin#/}"; do
  [ "$hardened" -eq 1 ] && [ -f "$root/$prog" ] || continue
  readelf -d "$root/$prog" | grep -qE 'FLAGS.*(BIND_NOW| NOW)' || fault "$prog is not linked with -z now"
done

# Debian's own checks, pedantic and information tags included. A tag named in the table of
# docs/packaging.md is one that stays, with the reason given there. (Run as root, lintian says it
# had rather not be; that is no fault.)
lintian_status=0
lintian --pedantic -I --fail-on none --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  lintian_status=$?
grep -v 'running with root privileges is not recommended' "$work/lintian.log" >&2 || true
[ "$lintian_status" -eq 0 ] || fault "lintian did not run through (status $lintian_status)"
sed -n 's/^| `\([a-z0-9.-]*\)`.*/\1/p' "$source_dir/docs/packaging.md" >"$work/tags-kept"
while read -r tag; do
  [ "$hardened" -eq 0 ] && [[ "$tag" == hardening-* ]] && continue
  grep -qxF "$tag" "$work/tags-kept" || fault "lintian: $tag (not named in docs/packaging.md)"
done < <(sed -n 's/^[EWIPX]: orvane-panel[^:]*: \([^ ]*\).*/\1/p' "$work/lintian.log" | sort -u)

if [ "$faults" -ne 0 ]; then
  echo "check-package: $faults fault(s) in $deb" >&2
  exit 1
fi
echo "check-package: OK"
