#!/usr/bin/env python3
"""Reads the tables bench/run_bench.py prints (or a page holding them, as
docs/benchmarks.md does) and says, goal by goal, which are met.

    python3 bench/run_bench.py | tee bench.txt
    python3 bench/check_goals.py bench.txt        # or: ... | python3 bench/check_goals.py

Timings move with the machine's load, so an unmet goal is reported, not failed: the exit
status is 0 whatever the figures say, and 2 only when the tables cannot be read.
--strict makes an unmet goal exit 1, for a quiet machine and a person reading the result.
"""

import argparse
import re
import sys

# The program asks for its form's font, so it is held to the floor that asks for the
# same one; the bare floor's ratio is shown beside it.
STARTUP_RATIO = 1.00
RSS_RATIO = 1.05
# What a person can perceive: one frame at 60 Hz for the list's share of an operation,
# and no more than four times the same at a thousand rows.
SCALE_RATIO = 4.0
FRAME_MS = 16.0
HUGE_ROW_MS = 100.0
BYTES_PER_ROW = 350.0
GOAL_ROWS = 1_000_000


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def number(text):
    return float(text.replace(",", ""))


def tables(text):
    """Every Markdown table as (header cells, list of row cells)."""
    found = []
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        if lines[i].lstrip().startswith("|") and i + 1 < len(lines) and re.match(r"^\s*\|[-|\s:]+\|\s*$", lines[i + 1]):
            header = cells(lines[i])
            rows = []
            i += 2
            while i < len(lines) and lines[i].lstrip().startswith("|"):
                rows.append(cells(lines[i]))
                i += 1
            found.append((header, rows))
        else:
            i += 1
    return found


def find(all_tables, first_column):
    for header, rows in all_tables:
        if header and header[0] == first_column:
            return header, rows
    return None


class Report:
    def __init__(self):
        self.met = 0
        self.unmet = 0

    def goal(self, ok, text):
        print(f"{'MET    ' if ok else 'NOT MET'}  {text}")
        if ok:
            self.met += 1
        else:
            self.unmet += 1


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("file", nargs="?", help="the benchmark's output (default: standard input)")
    ap.add_argument("--strict", action="store_true", help="exit 1 when a goal is not met")
    args = ap.parse_args()
    text = open(args.file, encoding="utf-8").read() if args.file else sys.stdin.read()
    all_tables = tables(text)

    startup = find(all_tables, "platform")
    instructions = find(all_tables, "floor with the font Ir")
    register = find(all_tables, "rows")
    if not startup or not instructions or not register:
        print("check_goals: the start-up, instruction and register tables were not all found",
              file=sys.stderr)
        return 2

    r = Report()
    try:
        header, rows = startup
        col = {name: i for i, name in enumerate(header)}
        for row in rows:
            ratio = number(row[col["median ratio"]])
            print(f"info     start-up wall time, {row[0]}: program / floor {ratio:.3f} "
                  f"(follows the machine's load; instructions are the goal)")
        for row in rows:
            ratio = number(row[col["RSS ratio"]])
            r.goal(ratio <= RSS_RATIO,
                   f"start-up peak RSS, {row[0]}: program / floor {ratio:.3f} (goal <= {RSS_RATIO})")

        header, rows = instructions
        col = {name: i for i, name in enumerate(header)}
        row = rows[0]
        program_ir = number(row[col["program Ir"]])
        ratio = program_ir / number(row[col["floor with the font Ir"]])
        bare = program_ir / number(row[col["bare floor Ir"]])
        r.goal(ratio <= STARTUP_RATIO,
               f"start-up instructions: program / floor asking for the same font {ratio:.3f} "
               f"(goal <= {STARTUP_RATIO:.2f})")
        print(f"info     start-up instructions: program / bare floor {bare:.3f} "
              f"(the bare floor asks for no font)")

        header, rows = register
        col = {name: i for i, name in enumerate(header)}
        sizes = [row for row in rows if re.fullmatch(r"[\d,]+", row[0])]
        if len(sizes) < 2:
            raise ValueError("the register table needs at least two list sizes")
        small, large = sizes[0], sizes[-1]
        n_small, n_large = int(number(small[0])), int(number(large[0]))
        if n_large < GOAL_ROWS:
            print(f"note: the largest list here has {n_large:,} rows; the goals are set at {GOAL_ROWS:,}.")
        ops = (("save, the list's part", "list's part of save ms"), ("click", "click ms"),
               ("remove", "remove ms"))
        for op, column in ops:
            a, b = number(small[col[column]]), number(large[col[column]])
            ratio = b / a if a > 0 else float("inf")
            r.goal(ratio <= SCALE_RATIO,
                   f"{op} at {n_large:,} rows / at {n_small:,}: {b:.2f} / {a:.2f} ms = {ratio:.2f} "
                   f"(goal <= {SCALE_RATIO})")
        for op, column in ops:
            ms = number(large[col[column]])
            r.goal(ms <= FRAME_MS, f"{op} at {n_large:,} rows: {ms:.2f} ms (goal <= {FRAME_MS})")
        bpr = number(large[col["bytes/row"]])
        r.goal(bpr <= BYTES_PER_ROW, f"memory at {n_large:,} rows: {bpr:.0f} bytes a row (goal <= {BYTES_PER_ROW:.0f})")

        huge = find(all_tables, "huge row, rows before")
        if not huge:
            raise ValueError("the huge-row table is missing")
        header, rows = huge
        col = {name: i for i, name in enumerate(header)}
        row = rows[-1]
        for op, column in (("save", "save ms"), ("repaint", "repaint ms")):
            ms = number(row[col[column]])
            r.goal(ms <= HUGE_ROW_MS,
                   f"huge row ({row[0]} rows before): {op} {ms:.2f} ms (goal <= {HUGE_ROW_MS:.0f})")
        # The click puts the whole name into the name field, a stock QLineEdit, which lays
        # all of it out: that is the toolkit's cost, not the register's.
        click = number(row[col["click on it ms"]])
        field = number(row[col["name field alone ms"]])
        list_part = number(row[col["list's part of click ms"]])
        print(f"info     huge row ({row[0]} rows before): click on it {click:.2f} ms; the name field "
              f"alone takes {field:.2f} ms, the list's part of the click {list_part:.2f} ms")

        bridge = find(all_tables, "rows (bridge)")
        if bridge:
            header, rows = bridge
            col = {name: i for i, name in enumerate(header)}
            row = rows[-1]
            for op, column in ops:
                ms = number(row[col[column]])
                r.goal(ms <= FRAME_MS, f"with the accessibility bridge, {op} at {row[0]} rows: "
                                       f"{ms:.2f} ms (goal <= {FRAME_MS})")
        else:
            print("note: no run with the accessibility bridge in this output.")
    except (KeyError, IndexError, ValueError) as e:
        print(f"check_goals: a table is not in the expected form: {e}", file=sys.stderr)
        return 2

    print(f"{r.met} goal(s) met, {r.unmet} not met.")
    return 1 if args.strict and r.unmet else 0


if __name__ == "__main__":
    sys.exit(main())
