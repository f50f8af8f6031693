#!/usr/bin/env bash
# Installs what the project needs, configures, builds and runs the tests
# (every test; the tsan preset builds and runs the threaded ones only).
# usage: scripts/test.sh [debug|asan|release|tsan]   (default: debug)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}

bash scripts/install-deps.sh

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

# Tests never touch the real home: they get a temporary HOME and runtime dir.
scratch=$(mktemp -d /tmp/vorta-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
export GTK_A11Y=none WEBKIT_A11Y_BUS_ADDRESS= NO_AT_BRIDGE=1

# GUI tests need a display: run everything under a virtual one.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --preset "$preset" -j "$(nproc)" --timeout 300
