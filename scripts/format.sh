#!/usr/bin/env bash
# Rewrites every C++ file of the project in the project's style.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format-14 || command -v clang-format)
find src tests bench -name '*.cpp' -o -name '*.h' | xargs -r "$fmt" -i
