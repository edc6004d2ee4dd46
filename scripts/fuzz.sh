#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer)
# in build/fuzz and runs each one for FUZZ_SECONDS seconds (60 unless set), starting from
# the seeds in tests/fuzz/corpus. A crash, a sanitizer report, a leak, an input that runs
# longer than 10 s or a broken invariant makes the script exit non-zero; the input that
# did it is kept in build/fuzz/runs/artifacts. tests/fuzz/README.md says more.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
cmake --preset fuzz
cmake --build --preset fuzz

runs=build/fuzz/runs
mkdir -p "$runs/artifacts"
failed=()
for target in fuzz_strtodate fuzz_date_roundtrip fuzz_maskengine; do
    # New inputs go to the first folder, so the committed seeds stay as they are.
    work="$runs/corpus/$target"
    mkdir -p "$work"
    dict=()
    [[ -f "tests/fuzz/$target.dict" ]] && dict=(-dict="tests/fuzz/$target.dict")
    echo "== $target, ${seconds}s"
    if "build/fuzz/tests/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$runs/artifacts/$target-" \
        "$work" "tests/fuzz/corpus/$target" >"$runs/$target.log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$runs/$target.log"
    else
        echo "$target FAILED (full log: $runs/$target.log)"
        grep -v -E '^#[0-9]+|^INFO:' "$runs/$target.log" | head -60
        failed+=("$target")
    fi
done

if ((${#failed[@]})); then
    echo "fuzzing found a problem in: ${failed[*]}"
    exit 1
fi
echo "fuzzing: no crash, sanitizer report or broken invariant"
