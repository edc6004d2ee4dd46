#!/usr/bin/env python3
"""Runs the register benchmark with an AT-SPI client connected, as a screen reader would
be: the client reads the list's row count, its header texts and the cells in view once,
so that Qt's bridge holds objects for them, then lets the benchmark time its operations.

    atspi_reader.py <tarvi_bench_register> <rows> <repetitions>

Run inside a D-Bus session with the accessibility bus, under an X server
(tests/accessibility/atspi-session.sh). Prints the benchmark's JSON with what was read.
"""

import json
import os
import subprocess
import sys
import tempfile
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)


def children(obj):
    return [obj.get_child_at_index(i) for i in range(obj.get_child_count())]


def find_table(obj, depth=0):
    if obj is None or depth > 10:
        return None
    if obj.get_role() == Atspi.Role.TABLE:
        return obj
    for child in children(obj):
        found = find_table(child, depth + 1)
        if found:
            return found
    return None


def main():
    register, rows, reps = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="tarvi-go-") as tmp:
        go = os.path.join(tmp, "go")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", TARVI_BENCH_GO_FILE=go)
        proc = subprocess.Popen([register, rows, reps], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = proc.stderr.readline()
        while line and line.strip() != "ready":
            line = proc.stderr.readline()
        if not line:
            raise SystemExit("the benchmark never got ready:\n" + proc.stderr.read())
        start = time.monotonic()
        table = None
        while table is None and time.monotonic() - start < 30:
            for app in children(Atspi.get_desktop(0)):
                if app is not None and app.get_process_id() == proc.pid:
                    table = find_table(app)
            if table is None:
                time.sleep(0.1)
        if table is None:
            proc.kill()
            raise SystemExit("the list was not found on the accessibility bus")
        t = table.get_table_iface()
        n_rows = t.get_n_rows()
        headers = [t.get_column_description(c) for c in range(t.get_n_columns())]
        visible = [[t.get_accessible_at(r, c).get_name() for c in range(len(headers))]
                   for r in range(min(n_rows, 12))]
        read_s = time.monotonic() - start
        open(go, "w").close()
        out, err = proc.communicate(timeout=1800)
        if proc.returncode != 0:
            raise SystemExit(f"the benchmark failed ({proc.returncode}):\n{err}")
        result = json.loads(out)
        result["atspi"] = {"rows": n_rows, "headers": headers, "cells_read": sum(map(len, visible)),
                           "read_s": read_s}
        print(json.dumps(result))


if __name__ == "__main__":
    main()
