#!/usr/bin/env bash
# Packs the build as a .deb with CPack and unpacks it into a scratch root: the
# program, the host, the example config, the desktop entry, the icons, and the
# Debian dependencies the program needs at run time.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null) || fail "cpack"
deb=$(ls "$work"/out/shuhuibao_*.deb)
dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/shuhuibao usr/bin/shuhuibao-host usr/share/shuhuibao/shuhuibao-host.conf \
         usr/share/applications/shuhuibao.desktop usr/share/icons/hicolor/256x256/apps/shuhuibao.png; do
  [ -f "$work/root/$f" ] || fail "$f not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6webenginewidgets6 libqt6webenginecore6 libqt6webenginecore6-bin libqt6widgets6 \
           libqt6network6 libcpp-httplib fonts-wqy-microhei fonts-arphic-uming qt6-translations-l10n; do
  [[ $depends == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done
[ "$(env -u DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/shuhuibao" --version)" = "shuhuibao 2.0" ] ||
  fail "packaged program --version"
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB; Depends: $depends"
