#!/usr/bin/env bash
# Builds, runs the benchmarks and prints their tables, then which goals they meet.
#   scripts/bench.sh            the full run (lists up to 1,000,000 rows, 20 start-up pairs)
#   scripts/bench.sh --quick    the CI form (up to 100,000 rows, 5 pairs)
# Any other options go to bench/run_bench.py. Needs Xvfb and valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
python3 bench/run_bench.py "$@" | tee "$out"
echo
python3 bench/check_goals.py "$out"
