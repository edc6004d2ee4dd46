#!/usr/bin/env python3
"""Compares runs of Qt's line-edit suite with the stock run (scripts/qt-lineedit-suite.sh).

Usage: qt-suite-compare.py <results dir> <exceptions dir> stock <class>...

Reads <results dir>/<class>/result.xml (QTest's xml output, cut short if the run
crashed), prints each run's counts, and fails when a row that passes on the stock run
does not pass on a class and is not listed in <exceptions dir>/except-<class>.txt (one
row a line, as "function(row)" or "function()"; "#" lines say why). A listed row that
passes is reported too, and fails the comparison: the list must say what is true.
"""
import re
import sys
from pathlib import Path

INCIDENT = re.compile(
    r'<TestFunction name="(?P<function>[^"]*)">|'
    r'<Incident type="(?P<type>[^"]*)"[^>]*?(?:/>|>(?P<body>.*?)</Incident>)',
    re.S)
TAG = re.compile(r'<DataTag><!\[CDATA\[(.*?)\]\]></DataTag>', re.S)
RESULTS = {"pass": "pass", "xfail": "pass", "fail": "fail", "xpass": "fail", "skip": "skip",
           "bpass": "pass", "bxfail": "pass", "bfail": "fail", "bxpass": "fail"}


def rows(path):
    """Each row's result, in order: {"function(row)": "pass" | "fail" | "skip"}."""
    text = path.read_text(errors="replace") if path.exists() else ""
    found, function = {}, None
    for m in INCIDENT.finditer(text):
        if m.group("function") is not None:
            function = m.group("function")
            continue
        if function in ("initTestCase", "cleanupTestCase") and m.group("type") == "pass":
            continue
        tag = TAG.search(m.group("body") or "")
        name = f"{function}({tag.group(1) if tag else ''})"
        result = RESULTS.get(m.group("type"), "fail")
        # A row that fails in cleanup after passing counts as failed; a skip stays a skip.
        if found.get(name) != "fail":
            found[name] = result
    return found


def exceptions(path):
    if not path.exists():
        return set()
    return {line.strip() for line in path.read_text().splitlines()
            if line.strip() and not line.lstrip().startswith("#")}


def main():
    results, except_dir, stock, classes = Path(sys.argv[1]), Path(sys.argv[2]), \
        sys.argv[3], sys.argv[4:]
    runs = {c: rows(results / c / "result.xml") for c in [stock] + classes}
    if not runs[stock]:
        print(f"qt-lineedit-suite: the {stock} run gave no results", file=sys.stderr)
        return 1
    for c, found in runs.items():
        counts = {k: sum(1 for v in found.values() if v == k) for k in ("pass", "fail", "skip")}
        print(f"qt-lineedit-suite: {c}: {counts['pass']} passed, {counts['fail']} failed, "
              f"{counts['skip']} skipped")
    passing = [name for name, result in runs[stock].items() if result == "pass"]
    bad = 0
    for c in classes:
        excepted = exceptions(except_dir / f"except-{c}.txt")
        lost = [n for n in passing if runs[c].get(n) != "pass"]
        unexpected = [n for n in lost if n not in excepted]
        stale = sorted(n for n in excepted if runs[c].get(n) == "pass" or n not in passing)
        for n in unexpected:
            print(f"qt-lineedit-suite: {c}: passes on {stock} but {runs[c].get(n, 'not run')}: {n}")
        for n in stale:
            print(f"qt-lineedit-suite: {c}: excepted but {runs[c].get(n, 'not run')} "
                  f"(stock: {runs[stock].get(n, 'not run')}): {n}")
        print(f"qt-lineedit-suite: {c}: {len(lost) - len(unexpected)} excepted rows, "
              f"{len(unexpected)} unexpected, {len(stale)} stale exceptions")
        bad += len(unexpected) + len(stale)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
