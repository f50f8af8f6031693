#!/usr/bin/env bash
# Installs what the application needs, builds it (release) and starts it.
# usage: scripts/run.sh [arguments for vorta-scanner]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vorta-scanner

# The application reads its markup, texts and pictures from the source tree.
export VORTA_RESOURCE_DIR="${VORTA_RESOURCE_DIR:-$PWD/resources}"
exec build/release/src/main/vorta-scanner "$@"
