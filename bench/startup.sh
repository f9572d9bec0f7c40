#!/usr/bin/env bash
# Start-up of the program against a local maker's web host: time from process
# start to the window shown and to ready (server menu filled, less the 1 s
# start-up timer), and the peak memory of the program with its web view
# processes. Needs a build (BUILD_DIR, default build) and Xvfb when no display.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
RUNS=${RUNS:-5}
PORT=${PORT:-8939}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

"$BUILD_DIR/host/shuhuibao-host" --config host/shuhuibao-host.conf --listen "127.0.0.1:$PORT" \
  >"$work/host.log" 2>&1 &
pids+=($!)
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :97 -screen 0 1280x1024x24 >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=:97
fi
for _ in $(seq 50); do
  curl -s -o /dev/null "http://127.0.0.1:$PORT/ai/chart/demo/chart0.html" && break
  sleep 0.1
done

# Resident memory of a process and all its descendants, in KiB.
tree_rss() {
  ps -e -o pid=,ppid=,rss= | awk -v root="$1" '
    { parent[$1] = $2; rss[$1] = $3 }
    END {
      for (p in rss) { q = p; while (q != "" && q != 0 && q != root) q = parent[q];
                       if (q == root) sum += rss[p] }
      print sum + 0 }'
}

export XDG_CONFIG_HOME="$work/config" SHB_TIMING=1 SHB_SCREENSHOT="$work/shot.png" SHB_SCREENSHOT_MS=3500
export QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-1}
printf '%-4s %10s %10s %12s\n' run shown_ms ready_ms peak_rss_MiB
for run in $(seq "$RUNS"); do
  start=$(date +%s%3N)
  "$BUILD_DIR/src/app/shuhuibao" --maker-host "127.0.0.1:$PORT" 2>"$work/run.log" &
  app=$!
  peak=0
  while kill -0 "$app" 2>/dev/null; do
    rss=$(tree_rss "$app")
    [ "$rss" -gt "$peak" ] && peak=$rss
    sleep 0.1
  done
  wait "$app" || true
  shown=$(awk '/SHB_TIMING shown/ { print $3 }' "$work/run.log")
  ready=$(awk '/SHB_TIMING ready/ { print $3 }' "$work/run.log")
  printf '%-4s %10s %10s %12s\n' "$run" "$((shown - start))" "$((ready - start - 1000))" "$((peak / 1024))"
done
