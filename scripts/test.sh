#!/usr/bin/env bash
# The whole test suite: set-up, build, unit and end-to-end tests, then the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-node.sh
bash scripts/build.sh
bash scripts/format-check.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QTWEBENGINE_DISABLE_SANDBOX=1
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
bash scripts/fuzz.sh
