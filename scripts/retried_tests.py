"""Names the tests that passed only on a later attempt, from ctest's own output.

usage: retried_tests.py <log>

The test presets run a failed test once more before counting it as failed ("repeat":
until-pass). ctest prints a result line for every attempt ("3/40 Test #3: name ....
***Failed", then "    Test #3: name ....   Passed"); a test whose last line says Passed
after an earlier one that did not passed only on its retry. The log may hold several ctest
runs one after the other (.ci/run's whole output); each is named by its build directory,
from ctest's "Test project <dir>" line. Prints one line per run: "<run>: none" or the
names.
"""

import os
import re
import sys

PROJECT = re.compile(r"^Test project (\S+)")
RESULT = re.compile(r"^\s*(?:\d+/\d+ )?Test +#\d+: (\S+) \.*\s*(\*\*\*)?(\S+)")


def retried(lines):
    runs = {}  # run name -> {test -> [passed?, ...]}, in the order the runs came
    current = None
    for line in lines:
        project = PROJECT.match(line)
        if project:
            current = os.path.basename(project.group(1).rstrip("/"))
            runs.setdefault(current, {})
            continue
        result = RESULT.match(line)
        if result and current is not None:
            passed = result.group(2) is None and result.group(3) == "Passed"
            runs[current].setdefault(result.group(1), []).append(passed)
    return {
        run: [name for name, outcomes in tests.items() if outcomes[-1] and not all(outcomes)]
        for run, tests in runs.items()
    }


def main():
    with open(sys.argv[1], errors="replace") as log:
        found = retried(log)
    if not found:
        print("no ctest run in the log")
        return 1
    for run, names in found.items():
        print(f"{run}: {', '.join(sorted(names)) if names else 'none'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
