#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless: every test
# on Qt's offscreen platform, and those that need a real X server under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default -j "$(nproc)"
