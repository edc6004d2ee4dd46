#!/usr/bin/env python3
"""Runs the benchmarks and prints their tables (Markdown, ready for docs/benchmarks.md).

Start-up: the floor program and the program's own start-up, both ending after the first
paint, run as whole processes in alternation (floor, program, floor, program, ...) under
Qt's offscreen platform and under Xvfb; then both counted under callgrind, the floor
also asking for the font the program's form asks for.

Register: the real main window with N rows, each N in its own process, the sizes taken
in turns over several rounds so that a slow spell of the machine hits all of them alike.

Register with the accessibility bridge: the smallest and the largest size again, under
Xvfb in a private D-Bus session with the AT-SPI bus and Qt's bridge switched on, with an
AT-SPI client (bench/atspi_reader.py) that has read the list once.

bench/check_goals.py reads what this prints and says which goals are met.
"""

import argparse
import datetime
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# The screen of every X server the tests and the scripts start.
XVFB_SCREEN = (ROOT / "scripts" / "lib" / "xvfb-screen").read_text().split()


def log(message):
    print(message, file=sys.stderr, flush=True)


def base_env(runtime_dir):
    env = dict(os.environ)
    # Both programs see the same, pinned environment: no desktop theme plug-in, one
    # locale, a runtime directory of their own.
    env["QT_QPA_PLATFORMTHEME"] = ""
    env["LANG"] = "C.UTF-8"
    env.pop("LC_ALL", None)
    env["XDG_RUNTIME_DIR"] = runtime_dir
    return env


def run_once(argv, env):
    """Wall time in ms and peak RSS in KiB of one whole process."""
    with tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=err)
        # wait4 gives this child's own resource usage, peak RSS included.
        _, status, usage = os.wait4(proc.pid, 0)
        wall = (time.perf_counter() - start) * 1000.0
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            err.seek(0)
            raise SystemExit(f"{argv[0]} failed ({proc.returncode}):\n{err.read().decode(errors='replace')}")
    return wall, usage.ru_maxrss


class Xvfb:
    """An X server of our own, started with -noreset so that a client's exit does not
    make every following connection pay for a server reset."""

    def __init__(self):
        self.proc = None
        self.display = None

    def __enter__(self):
        if not shutil.which("Xvfb"):
            raise SystemExit("Xvfb is not installed (package xvfb)")
        for n in range(99, 160):
            if not Path(f"/tmp/.X{n}-lock").exists() and not Path(f"/tmp/.X11-unix/X{n}").exists():
                break
        else:
            raise SystemExit("no free X display number")
        self.display = f":{n}"
        self.proc = subprocess.Popen(
            ["Xvfb", self.display, "-noreset", *XVFB_SCREEN],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = Path(f"/tmp/.X11-unix/X{n}")
        deadline = time.monotonic() + 10
        while not socket.exists():
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise SystemExit("Xvfb did not start")
            time.sleep(0.05)
        return self

    def __exit__(self, *exc):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)


def alternate(floor, program, env, pairs, warmup):
    walls = {"floor": [], "program": []}
    rss = {"floor": [], "program": []}
    for i in range(warmup + pairs):
        a = run_once([floor], env)
        b = run_once([program], env)
        if i < warmup:
            continue
        walls["floor"].append(a[0])
        walls["program"].append(b[0])
        rss["floor"].append(a[1])
        rss["program"].append(b[1])
    ratios = [b / a for a, b in zip(walls["floor"], walls["program"])]
    return {
        "floor_ms": statistics.median(walls["floor"]),
        "program_ms": statistics.median(walls["program"]),
        "ratio": statistics.median(ratios),
        "floor_rss": statistics.median(rss["floor"]) / 1024.0,
        "program_rss": statistics.median(rss["program"]) / 1024.0,
    }


def callgrind_ir(argv, env, workdir):
    out = Path(workdir) / f"callgrind.{len(os.listdir(workdir))}.out"
    proc = subprocess.run(
        ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *argv],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise SystemExit(f"callgrind of {argv[0]} failed:\n{proc.stderr.decode(errors='replace')}")
    for line in out.read_text().splitlines():
        if line.startswith(("summary:", "totals:")):
            return int(line.split()[1])
    raise SystemExit(f"no instruction total in {out}")


def form_font():
    """The font the main window's layout asks for, as family and point size, or None."""
    import xml.etree.ElementTree as ET
    try:
        root = ET.parse(ROOT / "src" / "uMain.ui").getroot()
    except (OSError, ET.ParseError):
        return None
    font = root.find("./widget/property[@name='font']/font")
    if font is None or font.findtext("family") is None:
        return None
    return font.findtext("family"), font.findtext("pointsize") or "9"


def machine():
    cpu = "unknown"
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    qt = "unknown"
    try:
        qt = subprocess.run(["qtpaths6", "--qt-version"], capture_output=True, text=True).stdout.strip() or qt
    except OSError:
        pass
    return cpu, os.cpu_count(), platform.release(), qt


def fmt(x, digits=2):
    return f"{x:.{digits}f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build-dir", default=str(ROOT / "build" / "default"))
    ap.add_argument("--quick", action="store_true",
                    help="the CI form: rows up to 100,000, 5 pairs, one round, one callgrind run")
    ap.add_argument("--pairs", type=int, help="start-up pairs after warm-up (default 20, quick 5)")
    ap.add_argument("--warmup", type=int, default=3, help="start-up pairs run first and not counted")
    ap.add_argument("--callgrind-runs", type=int, help="callgrind runs of each program (default 3, quick 1)")
    ap.add_argument("--rows", help="comma-separated list sizes (default 1000,10000,100000,1000000)")
    ap.add_argument("--reps", type=int, help="operations of each kind per process (default 15, quick 7)")
    ap.add_argument("--rounds", type=int, help="processes per list size (default 3, quick 1)")
    ap.add_argument("--no-xvfb", action="store_true", help="skip the start-up under Xvfb")
    ap.add_argument("--no-bridge", action="store_true", help="skip the run with the accessibility bridge")
    args = ap.parse_args()

    pairs = args.pairs or (5 if args.quick else 20)
    cg_runs = args.callgrind_runs or (1 if args.quick else 3)
    rows = [int(r) for r in (args.rows or ("1000,10000,100000" if args.quick else
                                           "1000,10000,100000,1000000")).split(",")]
    reps = args.reps or (7 if args.quick else 15)
    rounds = args.rounds or (1 if args.quick else 3)

    bench = Path(args.build_dir) / "bench"
    floor = str(bench / "tarvi_bench_floor")
    program = str(bench / "tarvi_bench_startup")
    register = str(bench / "tarvi_bench_register")
    for exe in (floor, program, register):
        if not os.access(exe, os.X_OK):
            raise SystemExit(f"{exe} is missing; build first (cmake --build --preset default)")

    runtime_dir = tempfile.mkdtemp(prefix="tarvi-bench-")
    os.chmod(runtime_dir, 0o700)
    env = base_env(runtime_dir)
    offscreen = dict(env, QT_QPA_PLATFORM="offscreen")
    offscreen.pop("DISPLAY", None)

    cpu, ncpu, kernel, qt = machine()
    print("# Benchmarks")
    print()
    print(f"Machine: {cpu}, {ncpu} CPUs (nproc), Linux {kernel}, Qt {qt}. "
          f"{datetime.date.today().isoformat()}. Mode: {'quick' if args.quick else 'full'}.")
    print()

    startup = []
    log(f"start-up, offscreen: {args.warmup} warm-up pairs, {pairs} pairs")
    startup.append(("offscreen", alternate(floor, program, offscreen, pairs, args.warmup)))
    if not args.no_xvfb:
        with Xvfb() as x:
            xcb = dict(env, QT_QPA_PLATFORM="xcb", DISPLAY=x.display)
            log(f"start-up, Xvfb {x.display}: {args.warmup} warm-up pairs, {pairs} pairs")
            startup.append(("xcb (Xvfb)", alternate(floor, program, xcb, pairs, args.warmup)))

    print(f"## Start-up to the first paint ({pairs} pairs after {args.warmup} warm-up pairs)")
    print()
    print("| platform | floor ms | program ms | median ratio | floor peak RSS MiB | program peak RSS MiB | RSS ratio |")
    print("|---|---|---|---|---|---|---|")
    for name, r in startup:
        print(f"| {name} | {fmt(r['floor_ms'], 1)} | {fmt(r['program_ms'], 1)} | {fmt(r['ratio'], 3)} | "
              f"{fmt(r['floor_rss'], 1)} | {fmt(r['program_rss'], 1)} | {fmt(r['program_rss'] / r['floor_rss'], 3)} |")
    print()

    log(f"callgrind: {cg_runs} run(s) of each")
    # The program asks for its form's font; the floor that asks for the same one is the
    # fair comparison, and the bare floor is shown beside it.
    font = form_font()
    font_floor = [floor, *font] if font else [floor]
    irs = {"floor": [], "font_floor": [], "program": []}
    with tempfile.TemporaryDirectory(prefix="tarvi-cg-") as cg_dir:
        for _ in range(cg_runs):
            irs["floor"].append(callgrind_ir([floor], offscreen, cg_dir))
            irs["font_floor"].append(callgrind_ir(font_floor, offscreen, cg_dir))
            irs["program"].append(callgrind_ir([program], offscreen, cg_dir))
    ir = {k: statistics.median(v) for k, v in irs.items()}
    print(f"## Start-up instructions (callgrind, offscreen, median of {cg_runs})")
    print()
    print(f"The floor with the font asks for {font[0]} {font[1]} pt, as the program's form does." if font else
          "The program's form asks for no font: the floor with the font is the bare floor.")
    print()
    print("| floor with the font Ir | program Ir | program / floor with the font | bare floor Ir | program / bare floor |")
    print("|---|---|---|---|---|")
    print(f"| {int(ir['font_floor']):,} | {int(ir['program']):,} | {fmt(ir['program'] / ir['font_floor'], 3)} | "
          f"{int(ir['floor']):,} | {fmt(ir['program'] / ir['floor'], 3)} |")
    print()

    huge_keys = ("huge_save", "huge_click", "huge_field", "huge_list_click", "huge_repaint")
    samples = {n: {"save": [], "box": [], "list": [], "click": [], "remove": [],
                   "bytes": [], "fill": [], **{k: [] for k in huge_keys}} for n in rows}
    for rnd in range(rounds):
        for n in rows:
            log(f"register: {n:,} rows, round {rnd + 1} of {rounds}")
            proc = subprocess.run([register, str(n), str(reps)], env=offscreen,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            if proc.returncode != 0:
                raise SystemExit(f"register benchmark failed at {n} rows:\n{proc.stderr.decode(errors='replace')}")
            d = json.loads(proc.stdout)
            s = samples[n]
            s["save"] += d["save_samples"]
            s["box"] += d["box_samples"]
            s["list"] += d["list_part_samples"]
            s["click"] += d["click_samples"]
            s["remove"] += d["remove_samples"]
            s["bytes"].append(d["bytes_per_row"])
            s["fill"].append(d["fill_ms"])
            for k in huge_keys:
                s[k].append(d[k + "_ms"])

    med = {n: {k: statistics.median(v) for k, v in s.items()} for n, s in samples.items()}
    print(f"## Register (offscreen; medians of {reps} operations x {rounds} process(es) per size)")
    print()
    print("| rows | save ms | box alone ms | list's part of save ms | click ms | remove ms | bytes/row | fill s |")
    print("|---|---|---|---|---|---|---|---|")
    for n in rows:
        m = med[n]
        print(f"| {n:,} | {fmt(m['save'])} | {fmt(m['box'])} | {fmt(m['list'])} | {fmt(m['click'])} | "
              f"{fmt(m['remove'])} | {fmt(m['bytes'], 0)} | {fmt(m['fill'] / 1000.0)} |")
    lo, hi = rows[0], rows[-1]
    r = {k: med[hi][k] / med[lo][k] for k in ("save", "list", "click", "remove")}
    print(f"| ratio {hi:,} / {lo:,} | {fmt(r['save'])} | | {fmt(r['list'])} | {fmt(r['click'])} | "
          f"{fmt(r['remove'])} | | |")
    print()

    print("## A row with a 1,000,000-character name (offscreen; medians of 3 per process)")
    print()
    print("| huge row, rows before | save ms | click on it ms | name field alone ms | list's part of click ms | repaint ms |")
    print("|---|---|---|---|---|---|")
    for n in rows:
        m = med[n]
        print(f"| {n:,} | {fmt(m['huge_save'])} | {fmt(m['huge_click'])} | {fmt(m['huge_field'])} | "
              f"{fmt(m['huge_list_click'])} | {fmt(m['huge_repaint'])} |")
    print()

    if not args.no_bridge:
        bridge_rows = sorted({rows[0], rows[-1]})
        session = ROOT / "tests" / "accessibility" / "atspi-session.sh"
        reader = ROOT / "bench" / "atspi_reader.py"
        b = {}
        for n in bridge_rows:
            log(f"register with the accessibility bridge: {n:,} rows")
            proc = subprocess.run(
                [str(session), "/usr/bin/python3", str(reader), register, str(n), str(reps)],
                env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            if proc.returncode != 0:
                raise SystemExit(f"bridge run failed at {n} rows:\n{proc.stderr.decode(errors='replace')}")
            d = json.loads(proc.stdout.decode().strip().splitlines()[-1])
            b[n] = {"save": d["save_ms"], "list": d["list_part_ms"], "click": d["click_ms"],
                    "remove": d["remove_ms"], "read": d["atspi"]}
        print(f"## Register with the accessibility bridge (Xvfb, AT-SPI bus, client connected; "
              f"medians of {reps} operations)")
        print()
        print("| rows (bridge) | save ms | list's part of save ms | click ms | remove ms | client read |")
        print("|---|---|---|---|---|---|")
        for n in bridge_rows:
            m = b[n]
            read = m["read"]
            print(f"| {n:,} | {fmt(m['save'])} | {fmt(m['list'])} | {fmt(m['click'])} | {fmt(m['remove'])} | "
                  f"{read['rows']:,} rows, {len(read['headers'])} headers, {read['cells_read']} cells |")
        print()
    shutil.rmtree(runtime_dir, ignore_errors=True)


if __name__ == "__main__":
    main()
