#!/usr/bin/env bash
# Checks the tree's C++ sources four ways, every finding an error:
#   - clang-format --dry-run -Werror with the committed .clang-format;
#   - scripts/lib/check_layers.py: the includes of src/ against the layer table of
#     CONTRIBUTING.md, and no include circle between units;
#   - clang-tidy with the committed .clang-tidy;
#   - clazy-standalone with the Qt checks chosen below.
# clang-tidy and clazy read build/default/compile_commands.json, so they see each file
# with the flags it is built with; the script configures the default preset and makes
# the generated headers (uic, moc) when they are missing. Windows-only sources are not
# in that build and are not checked here (the Windows build compiles them with
# warnings as errors).
#   scripts/lint.sh          as CI runs it
# LINT_JOBS sets how many files are checked at once (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
root="$PWD"
build=build/default
jobs="${LINT_JOBS:-$(nproc)}"

# Qt's checks: clazy's levels 0 and 1, and those of level 2 and of the manual set that
# suit a Widgets program.
#   qproperty-without-notify is off: the controls' properties are there for the .ui file,
#   which sets them once in setupUi; nothing binds to them.
#   qstring-ref is off: it asks for Qt 5's midRef and leftRef, which Qt 6 no longer has.
#   Not taken from level 2: copyable-polymorphic (the exception classes are thrown, and
#   so copied, by value), missing-qobject-macro (event filters and a layout with no
#   signals, slots or properties of their own need no meta-object) and
#   ctor-missing-parent-argument (a test object lives on main's stack, and the message
#   box finds its parent itself).
clazy_checks=level1,no-qproperty-without-notify,no-qstring-ref
clazy_checks+=,base-class-event
clazy_checks+=,function-args-by-ref,function-args-by-value,global-const-char-pointer
clazy_checks+=,missing-typeinfo,old-style-connect,qstring-allocations
clazy_checks+=,returning-void-expression,rule-of-three,static-pmf,virtual-call-ctor
clazy_checks+=,assert-with-side-effects,container-inside-loop,detaching-member
clazy_checks+=,heap-allocated-small-trivial-type,isempty-vs-count,qhash-with-char-pointer-key
clazy_checks+=,qproperty-type-mismatch,qstring-varargs,qt-keywords,raw-environment-function
clazy_checks+=,signal-with-return-value,unneeded-cast
# The tests build their tables of cases from string literals once, and keep constant
# texts at file scope: neither cost matters there.
clazy_test_checks=$clazy_checks,no-qstring-allocations,no-non-pod-global-static

failed=()
start=$SECONDS

echo "== clang-format"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if clang-format --dry-run -Werror "${sources[@]}"; then
    echo "clang-format: ${#sources[@]} files as .clang-format has them"
else
    failed+=(clang-format)
fi

echo "== layers"
if ! python3 scripts/lib/check_layers.py; then
    failed+=(layers)
fi

if [[ ! -f "$build/compile_commands.json" ]]; then
    cmake --preset default >/dev/null
fi
# The generated headers the sources include: every target's uic and moc step. CMake
# builds the libraries a target links before its moc step, so those compile here too;
# one that does not (a widget header in a layer that links Qt Core only) ends lint with
# the compiler's words.
mapfile -t autogen < <(ninja -C "$build" -t targets all |
    sed -n 's|^\([^/:]*/\)*\([^/:]*_autogen\): phony$|\2|p' | sort -u)
if ! autogen_log="$(cmake --build "$build" --target "${autogen[@]}" 2>&1)"; then
    printf '%s\n' "$autogen_log" | grep -vE '^\[[0-9]+/[0-9]+\] '
    failed+=("generated headers")
    echo "lint FAILED: ${failed[*]}"
    exit 1
fi

# The files to check: the tracked sources the build compiles, and our own headers.
mapfile -t units < <(python3 - "$build/compile_commands.json" "$root" <<'EOF'
import json, os, sys
root = sys.argv[2]
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root + "/build/") or not path.startswith(root + "/"):
        continue
    print(os.path.relpath(path, root))
EOF
)
mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u)
headers=()
for f in $(git ls-files '*.h'); do
    headers+=("$(printf '%s' "$f" | sed 's/[.+]/\\&/g')")
done
header_filter="^$(printf '%s' "$root" | sed 's/[.+]/\\&/g')/($(
    IFS='|'
    echo "${headers[*]}"
))\$"

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
export root build logs header_filter clazy_checks clazy_test_checks

# run <tool> <file>: one file through one tool; its output is kept apart so that
# parallel runs do not mix, and the file's name goes to the tool's failure list.
run_one() {
    local tool="$1" f="$2" log
    log="$logs/$tool.$(printf '%s' "$f" | tr '/' '_').log"
    case "$tool" in
    clang-tidy)
        clang-tidy -p "$build" --quiet --header-filter="$header_filter" "$f" >"$log" 2>&1 ;;
    clazy)
        local checks=$clazy_checks
        [[ "$f" == tests/* ]] && checks=$clazy_test_checks
        clazy-standalone -p "$build" --checks="$checks" --header-filter="$header_filter" \
            --ignore-dirs="^$root/build/" "$f" >"$log" 2>&1 ;;
    esac
    local rc=$?
    # A warning is a finding too, whatever the exit code says.
    if ((rc != 0)) || grep -qE '(warning|error):' "$log"; then
        echo "$f" >>"$logs/$tool.failed"
    fi
    return 0
}
export -f run_one

for tool in clang-tidy clazy; do
    echo "== $tool (${#units[@]} files, $jobs at a time)"
    t0=$SECONDS
    printf '%s\n' "${units[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$0" "$1"' "$tool" {}
    if [[ -s "$logs/$tool.failed" ]]; then
        for f in $(sort "$logs/$tool.failed"); do
            grep -vE '^[0-9]+ (warning|error)s? generated\.$' \
                "$logs/$tool.$(printf '%s' "$f" | tr '/' '_').log"
        done
        echo "$tool: findings in $(sort -u "$logs/$tool.failed" | wc -l) file(s)"
        failed+=("$tool")
    else
        echo "$tool: no findings ($((SECONDS - t0)) s)"
    fi
done

echo "lint took $((SECONDS - start)) s"
if ((${#failed[@]})); then
    echo "lint FAILED: ${failed[*]}"
    exit 1
fi
echo "lint: no findings"
