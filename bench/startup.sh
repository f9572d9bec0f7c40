#!/usr/bin/env bash
# Start-up of the program against a local maker's web host, beside a bare Qt
# WebEngine window in the same run: time from process start to the window
# shown and to ready (server menu filled), and the peak memory of the program
# with its web view processes. Needs a build (BUILD_DIR, default build; the
# targets shuhuibao, shuhuibao-host, bench_bare_window) and Xvfb when no
# display (XVFB_DISPLAY, default :97).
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
  XVFB_DISPLAY=${XVFB_DISPLAY:-:97}
  Xvfb "$XVFB_DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=$XVFB_DISPLAY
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
bare="$BUILD_DIR/bench/startup/bench_bare_window"

# Runs a command to its end; prints its peak resident memory in KiB.
run_with_peak() {
  "$@" 2>"$work/run.log" &
  local app=$! peak=0 rss
  while kill -0 "$app" 2>/dev/null; do
    rss=$(tree_rss "$app")
    [ "$rss" -gt "$peak" ] && peak=$rss
    sleep 0.1
  done
  wait "$app" || true
  echo "$peak"
}
stamp() { awk -v m="$1" '$1 == "SHB_TIMING" && $2 == m { print $3; exit }' "$work/run.log"; }

# Each run starts a bare Qt WebEngine window on the welcome page, then the
# program: bare_ms is the bare window's shown time, the yardstick of this
# machine and moment. ready_ms leaves out the 1 s start-up timer;
# ready_total_ms is from process start.
printf '%-4s %8s %9s %9s %9s %15s %13s\n' run bare_ms shown_ms ratio ready_ms ready_total_ms peak_rss_MiB
for run in $(seq "$RUNS"); do
  start=$(date +%s%3N)
  BARE_QUIT_MS=2500 run_with_peak "$bare" "http://127.0.0.1:$PORT/AI/Chart/Face?PC=bench&UK=" >/dev/null
  bare_shown=$(( $(stamp shown) - start ))
  start=$(date +%s%3N)
  peak=$(run_with_peak "$BUILD_DIR/src/app/shuhuibao" --maker-host "127.0.0.1:$PORT")
  shown=$(( $(stamp shown) - start ))
  ready=$(( $(stamp ready) - start ))
  printf '%-4s %8s %9s %9s %9s %15s %13s\n' "$run" "$bare_shown" "$shown" \
    "$(awk -v a="$shown" -v b="$bare_shown" 'BEGIN { printf "%.2f", a / b }')" \
    "$((ready - 1000))" "$ready" "$((peak / 1024))"
done
