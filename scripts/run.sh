#!/usr/bin/env bash
# Builds the program and the maker's web host (nothing else), starts the host on
# loopback, waits for its address and starts the program pointed at it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DSHB_BUILD_TESTS=OFF -DSHB_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target shuhuibao shuhuibao-host

# The program keeps its charts beside itself; that place links to a folder
# outside the build, so that removing or rebuilding build/ keeps them.
CHART_DIR=$(realpath -m "${SHB_CHART_DIR:-Chart}")
mkdir -p "$CHART_DIR"
beside="$BUILD_DIR/src/app/Chart"
if [ -d "$beside" ] && [ ! -L "$beside" ]; then  # charts of an older run: keep them all
  find "$beside" -mindepth 1 -maxdepth 1 -exec mv --backup=numbered -t "$CHART_DIR" {} +
  rmdir "$beside"
fi
ln -sfn "$CHART_DIR" "$beside"

export QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-1}
work=$(mktemp -d)
HOST_PID=""
trap '[ -n "$HOST_PID" ] && kill "$HOST_PID" 2>/dev/null; rm -rf "$work"' EXIT
# The host's first line on stdout is its address; a broken config ends it with
# "FILE:LINE: problem" on stderr instead.
exec 3< <(exec "$BUILD_DIR/host/shuhuibao-host" --config "${SHB_HOST_CONFIG:-host/shuhuibao-host.conf}" \
            --listen "${SHB_LISTEN:-127.0.0.1:8930}" 2>"$work/host.err")
HOST_PID=$!
if ! IFS= read -r -t 30 address <&3 || [ -z "$address" ]; then
  echo "The maker's web host did not start:" >&2
  cat "$work/host.err" >&2
  exit 1
fi
cat <&3 >/dev/null &  # nothing more is expected; never let the pipe fill
echo "Maker's web host: $address" >&2
echo "Charts are kept in: $CHART_DIR" >&2

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting the program under Xvfb." >&2
  exec_prefix=(xvfb-run -a -s "-screen 0 1280x1024x24")
else
  exec_prefix=()
fi
"${exec_prefix[@]}" "$BUILD_DIR/src/app/shuhuibao" --maker-host "$address"
