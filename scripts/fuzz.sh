#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Fails on any crash, leak or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: fuzzers skipped" >&2
  exit 0
fi
if [ ! -s fuzz/targets.txt ]; then
  echo "no fuzz targets yet" >&2
  exit 0
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DSHB_BUILD_FUZZ=ON -DSHB_BUILD_GUI=OFF \
  -DSHB_BUILD_TESTS=OFF -DSHB_BUILD_BENCH=OFF -DSHUHUIBAO_BUILD_HOST=OFF >/dev/null
while read -r target; do
  [ -z "$target" ] && continue
  cmake --build build-fuzz --target "$target" -j"$(nproc)"
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$target/." "$work/" 2>/dev/null || true
  echo "fuzzing $target for ${FUZZ_SECONDS}s" >&2
  "build-fuzz/fuzz/$target" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/ -print_final_stats=1 "$work" "fuzz/corpus/$target" 2>&1 | tail -20
  rc=${PIPESTATUS[0]}
  rm -rf "$work"
  if [ "$rc" -ne 0 ]; then echo "fuzzer $target failed" >&2; exit "$rc"; fi
done < fuzz/targets.txt
