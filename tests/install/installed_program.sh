#!/usr/bin/env bash
# Installs the build into a temporary prefix; the installed program answers
# --help and --version without a display; the installed host starts with the
# installed example config; the installed program, run offscreen by a user who
# cannot write its folder, asks once and stores the chart in that user's
# documents folder.
set -euo pipefail
build=$1
work=$(mktemp -d)
chmod 755 "$work"
host_pid=""
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/shuhuibao bin/shuhuibao-host share/shuhuibao/shuhuibao-host.conf \
         share/applications/shuhuibao.desktop; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
done
for size in 16 24 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/shuhuibao.png" ] || fail "icon $size missing"
done
grep -qx 'Categories=Office;Chart;' "$prefix/share/applications/shuhuibao.desktop" || fail "desktop categories"

nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
[ "$("${nodisplay[@]}" "$prefix/bin/shuhuibao" --version)" = "shuhuibao 2.0" ] || fail "--version"
"${nodisplay[@]}" "$prefix/bin/shuhuibao" --help | grep -q -- '--maker-host' || fail "--help"

# The host's first line is its address.
exec 3< <(exec "$prefix/bin/shuhuibao-host" --config "$prefix/share/shuhuibao/shuhuibao-host.conf" \
            --listen 127.0.0.1:0)
host_pid=$!
IFS= read -r -t 30 address <&3 || fail "host gave no address"
[[ $address == http://127.0.0.1:* ]] || fail "host address line: $address"

# A user who cannot write the program's folder: nobody when we are root.
home=$work/home
mkdir -p "$home"
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
else
  chmod a-w "$prefix/bin"
  as_user=()
fi
env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
  SHB_SCREENSHOT="$home/shot.png" SHB_SCREENSHOT_MS=2000 \
  "SHB_SCREENSHOT_ASK=0:苹果 120，香蕉 80" \
  timeout 120 "${as_user[@]}" sh -c 'mkdir -m 700 -p "$XDG_RUNTIME_DIR" && exec "$@"' sh \
  "$prefix/bin/shuhuibao" --maker-host "$address" || fail "program run ended with $?"

[ ! -e "$prefix/bin/Chart" ] || fail "a Chart folder beside the installed program"
charts=("$home"/Documents/数绘宝/Chart/*Bar.html)
[ -f "${charts[0]}" ] || fail "no chart in the per-user folder: $(find "$home" -maxdepth 4)"
[ "$(head -c 3 "${charts[0]}" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "chart without BOM"
grep -q '<canvas' "${charts[0]}" || fail "chart without canvas"
echo "stored ${charts[0]#$home/}"
