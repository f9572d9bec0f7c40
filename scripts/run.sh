#!/usr/bin/env bash
# Builds everything, starts the maker's web host on loopback and the program pointed at it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ ! -x build/src/app/shuhuibao ]; then
  echo "The window is not built yet; nothing to run." >&2
  exit 0
fi
export QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-1}
HOST_ADDR=${SHB_LISTEN:-127.0.0.1:8930}
build/host/shuhuibao-host --config host/shuhuibao-host.conf --listen "$HOST_ADDR" &
HOST_PID=$!
trap 'kill $HOST_PID 2>/dev/null || true' EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting the program under Xvfb." >&2
  exec_prefix=(xvfb-run -a -s "-screen 0 1280x1024x24")
else
  exec_prefix=()
fi
"${exec_prefix[@]}" build/src/app/shuhuibao --maker-host "$HOST_ADDR"
