#!/usr/bin/env bash
# Packs the build as a .deb with CPack and checks it as Debian would: lintian
# (no error or warning but the ones listed below), desktop-file-validate, the
# files and dependencies. Then installs it into a scratch root and runs the
# installed program the way the menu does, as a user with no maker's host
# running: it starts the host installed beside it, stores a chart and shows the
# result page, and the host ends with it. A maker's host named on the command
# line that does not answer still ends the program with "无法连接到服务器！".
set -euo pipefail
build=$1
work=$(mktemp -d)
chmod 755 "$work"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null) || fail "cpack"
deb=$(ls "$work"/out/shuhuibao_*.deb)

# No tag is left: a tag to leave goes into --suppress-tags here, with its reason.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --no-tag-display-limit "$deb" \
    >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt" >&2; fail "lintian"; }
  if grep -E '^[EW]: ' "$work/lintian.txt" >&2; then fail "lintian errors or warnings"; fi
else
  echo "lintian is not installed (scripts/setup.sh test installs it): not run" >&2
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/shuhuibao usr/bin/shuhuibao-host usr/share/shuhuibao/shuhuibao-host.conf \
         usr/share/applications/shuhuibao.desktop usr/share/icons/hicolor/256x256/apps/shuhuibao.png \
         usr/share/doc/shuhuibao/copyright usr/share/doc/shuhuibao/changelog.gz \
         usr/share/doc/shuhuibao/README.md usr/share/man/man1/shuhuibao.1.gz \
         usr/share/man/man1/shuhuibao-host.1.gz; do
  [ -f "$root/$f" ] || fail "$f not in the package"
done
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$root/usr/share/applications/shuhuibao.desktop" 2>&1) || true
  [ -z "$out" ] || fail "desktop-file-validate: $out"
fi
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6webenginewidgets6 libqt6webenginecore6 libqt6webenginecore6-bin libqt6widgets6 \
           libqt6network6 libcpp-httplib fonts-wqy-microhei fonts-arphic-uming qt6-translations-l10n \
           xdg-utils; do
  [[ $depends == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done
[[ $(dpkg-deb -f "$deb" Maintainer) != *localhost* ]] || fail "maintainer address at localhost"
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
[ "$("${nodisplay[@]}" "$root/usr/bin/shuhuibao" --version)" = "shuhuibao 2.0" ] ||
  fail "packaged program --version"
! "${nodisplay[@]}" "$root/usr/bin/shuhuibao-host" --help | grep -q README ||
  fail "the host's --help points to a README"

# The first run, as from the menu. In a network namespace of its own when we
# may make one, so that nothing else on this machine answers at 127.0.0.1:8930.
isolate=()
if unshare -n true 2>/dev/null; then
  isolate=(unshare -n sh -c 'ip link set lo up && exec "$@"' sh)
elif (exec 3<>/dev/tcp/127.0.0.1/8930) 2>/dev/null; then
  fail "something answers at 127.0.0.1:8930 and no network namespace can be made"
fi
home=$work/home
mkdir -p "$home"
# A user who cannot write the program's folder, as after apt-get install.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
else
  chmod a-w "$root/usr/bin"
fi
run() {  # run NAME [program options...]: the installed program with a screenshot NAME
  local name=$1
  shift
  env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" \
    QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
    SHB_SCREENSHOT="$home/$name.png" SHB_SCREENSHOT_MS=3000 "${SHB_ASK[@]}" \
    timeout 120 "${isolate[@]}" "${as_user[@]}" \
    sh -c 'mkdir -m 700 -p "$XDG_RUNTIME_DIR" && exec "$@"' sh \
    "$root/usr/bin/shuhuibao" "$@" 2>"$work/$name.err" || fail "$name: program ended with $?"
}
SHB_ASK=("SHB_SCREENSHOT_ASK=0:苹果 120，香蕉 80")
run first
charts=("$home"/Documents/数绘宝/Chart/*Bar.html)
[ -f "${charts[0]}" ] || fail "no chart stored: $(find "$home" -maxdepth 4; cat "$work/first.err")"
grep -q '<canvas' "${charts[0]}" || fail "chart without canvas"
grep -q '^SHB_VIEW .*已经为您生成了统计图，点击这里查看' "$work/first.err" ||
  fail "no result page: $(grep '^SHB_' "$work/first.err")"
# The host it started ends with it (it holds the port until then).
host_pid=$(pgrep -f "^$root/usr/bin/shuhuibao-host" || true)
if [ -n "$host_pid" ]; then
  timeout 20 tail --pid="$host_pid" -f /dev/null || fail "the started host outlived the program"
fi

SHB_ASK=()
run named --maker-host 127.0.0.1:8931
grep -q '^SHB_BOX 无法连接到服务器！$' "$work/named.err" ||
  fail "a named host that does not answer: $(grep '^SHB_' "$work/named.err")"
[ -z "$(pgrep -f "^$root/usr/bin/shuhuibao-host" || true)" ] || fail "a host started for a named host"

if [ -n "${SHB_SHOTS:-}" ]; then mkdir -p "$SHB_SHOTS" && cp "$home"/*.png "$SHB_SHOTS"/; fi
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB; Depends: $depends"
echo "stored ${charts[0]#$home/}"
