#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when some are missing.
#   bash scripts/setup.sh        what the program and the host need to build and run
#   bash scripts/setup.sh test   that, and what the tests, benchmarks and fuzzers add
set -euo pipefail

RUNTIME_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-webengine-dev libqt6opengl6-dev qt6-translations-l10n
  libcpp-httplib-dev zlib1g-dev
  fonts-wqy-microhei fonts-arphic-uming fontconfig
  xvfb xauth
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  rapidjson-dev clang libclang-rt-14-dev
  dpkg-dev file clang-format
  nginx
  lintian desktop-file-utils iproute2 procps
)

PACKAGES=("${RUNTIME_PACKAGES[@]}")
case "${1:-}" in
  "") ;;
  test) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [test]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
