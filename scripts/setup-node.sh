#!/usr/bin/env bash
# Test-only Node tools (a real OpenAI client, a tokenizer) into tests/node/node_modules.
# Never part of the program. Installs node and npm from Debian when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends nodejs npm
fi
if [ ! -d tests/node/node_modules/openai ] || [ ! -d tests/node/node_modules/gpt-tokenizer ]; then
  (cd tests/node && npm ci --no-audit --no-fund --loglevel=error)
fi
