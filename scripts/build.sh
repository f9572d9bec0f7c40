#!/usr/bin/env bash
# Configures and builds everything into build/ (the full set-up first): the
# program with its development hooks, the host, the tests and the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DSHB_BUILD_TESTS=ON -DSHB_BUILD_BENCH=ON -DSHB_DEV_HOOKS=ON "$@" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
