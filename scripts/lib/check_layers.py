#!/usr/bin/env python3
"""The direction of includes in src/, against the layer table of CONTRIBUTING.md.

The table sits between the comments <!-- layers --> and <!-- /layers --> of
CONTRIBUTING.md, and this check reads it from there, so that the page and the check
say the same. Its columns, found by their headings: "#" (the layer's place, bottom
first), "Layer" (its name), "Folder", "Target" and "May include" (the folders below it
that it may include; units of one layer may always include each other).

Each finding is an error:
  - a file under src/ whose folder is not in the table (a new folder goes into the
    table first; a folder's subfolders are folders of their own);
  - an include of a header whose folder the including file's layer may not include;
  - an include circle between units, in one layer or across layers. A unit is a
    folder and a file stem, with a platform suffix (_win, _x11, _wayland, _unix)
    taken off: UserLocale.h and UserLocale_win.cpp are one unit;
  - a table that does not hold: a folder with no file, a target no CMakeLists.txt
    under src/ defines, a layer that may include one at or above its own place.

An include is an #include of a .h or .cpp, or a <header> of a .ui (which uic writes
into the generated header as one). A quoted one names the file found beside the
including file, else the one under src/; one in angle brackets (location="global" in
a .ui) only the one under src/. An include found in neither (Qt's headers, the ui_*.h
that uic makes, resources/' AppIcon.h) is outside the layers and is not checked.

usage: check_layers.py [<root>]     (default: the tree this script is in)
exit status: 0 no findings, 1 findings, 2 no table to read
"""

import os
import re
import sys
from dataclasses import dataclass, field

PLATFORM_SUFFIXES = ("_win", "_x11", "_wayland", "_unix")
BEGIN, END = "<!-- layers -->", "<!-- /layers -->"
PAGE = "CONTRIBUTING.md"
RULE = f"see {PAGE}, Layers"

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
UI_HEADER = re.compile(r"<header(\s[^>]*)?>\s*([^<\s]+)\s*</header>")
CODE = re.compile(r"`([^`]+)`")
TARGET_DEFINITION = r"\b(?:qt_)?add_(?:library|executable)\s*\(\s*{}[\s)]"


class TableError(Exception):
    """There is no table to check against."""


@dataclass(frozen=True)
class Layer:
    order: int
    name: str
    folder: str  # relative to the root, no trailing slash: "src/runtime", "src"
    targets: tuple
    may_include: tuple  # folders, as `folder`
    line: int  # where the row is in the page

    def __str__(self):
        return f"layer {self.order} {self.name} ({self.folder}/)"


@dataclass(frozen=True)
class Include:
    path: str  # the including file, relative to the root
    line: int
    spelled: str
    target: str  # the file it names, relative to the root

    def __str__(self):
        return f'{self.path}:{self.line}: includes "{self.spelled}"'


@dataclass
class Finding:
    kind: str  # "table", "unlisted", "layer", "circle"
    where: str  # path[:line]
    text: str
    units: tuple = ()  # for a circle, the units in it
    edges: list = field(default_factory=list)  # for a circle, one Include per edge

    def __str__(self):
        lines = [f"{self.where}: {self.text}"]
        lines += [f"    {edge}" for edge in self.edges]
        return "\n".join(lines)


def cells(row):
    row = row.strip()
    if row.startswith("|"):
        row = row[1:]
    if row.endswith("|"):
        row = row[:-1]
    return [cell.strip() for cell in row.split("|")]


def folder_of(spelled):
    """`src/runtime/`, `runtime/` and `runtime` all name src/runtime; `src/` names src."""
    folder = spelled.strip().strip("/")
    if folder != "src" and not folder.startswith("src/"):
        folder = "src/" + folder
    return folder


def read_table(root):
    path = os.path.join(root, PAGE)
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read().splitlines()
    except OSError as e:
        raise TableError(f"{PAGE}: cannot read the layer table: {e.strerror}") from e
    try:
        first = text.index(BEGIN) + 1
        last = text.index(END, first)
    except ValueError as e:
        raise TableError(f"{PAGE}: no layer table between {BEGIN} and {END}") from e

    rows = [(n + 1, cells(text[n])) for n in range(first, last) if text[n].lstrip().startswith("|")]
    if not rows:
        raise TableError(f"{PAGE}:{first}: the layer table has no rows")
    heading = [cell.lower() for cell in rows[0][1]]
    columns = {}
    for name in ("#", "layer", "folder", "target", "may include"):
        if name not in heading:
            raise TableError(f'{PAGE}:{rows[0][0]}: the layer table has no "{name}" column')
        columns[name] = heading.index(name)

    layers = []
    for line, row in rows[1:]:
        if all(set(cell) <= set("-: ") for cell in row):
            continue  # the line under the heading
        if len(row) != len(heading):
            raise TableError(
                f"{PAGE}:{line}: {len(row)} cells where the heading has {len(heading)}"
            )
        folders = CODE.findall(row[columns["folder"]])
        if len(folders) != 1 or not row[columns["#"]].isdigit():
            raise TableError(f"{PAGE}:{line}: a row gives its place as a number and one `folder`")
        layers.append(
            Layer(
                order=int(row[columns["#"]]),
                name=row[columns["layer"]],
                folder=folder_of(folders[0]),
                targets=tuple(CODE.findall(row[columns["target"]])),
                may_include=tuple(folder_of(f) for f in CODE.findall(row[columns["may include"]])),
                line=line,
            )
        )
    return layers


def source_files(root):
    """Every file under src/, relative to the root; hidden files (editors' own) aside."""
    found = []
    for top, dirs, files in os.walk(os.path.join(root, "src")):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if not name.startswith("."):
                found.append(os.path.relpath(os.path.join(top, name), root))
    return found


def read_text(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def resolve(root, path, spelled, quoted):
    """The file under src/ an include names, or None for one outside src/."""
    src = os.path.join(root, "src")
    bases = (os.path.dirname(os.path.join(root, path)), src) if quoted else (src,)
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, spelled))
        if os.path.isfile(candidate):
            if os.path.commonpath([candidate, src]) != src:
                return None  # found first outside src/: that is the one compiled
            return os.path.relpath(candidate, root)
    return None


def includes_of(root, path):
    if not path.endswith((".h", ".cpp", ".ui")):
        return []
    text = read_text(root, path).splitlines()
    found = []
    for number, line in enumerate(text, 1):
        if path.endswith(".ui"):
            # uic writes a location="global" header as an include in angle brackets.
            spelled = [
                (m.group(2), "global" not in (m.group(1) or ""))
                for m in UI_HEADER.finditer(line)
            ]
        else:
            m = INCLUDE.match(line)
            spelled = [(m.group(1), True) if m.group(1) else (m.group(2), False)] if m else []
        for s, quoted in spelled:
            target = resolve(root, path, s, quoted)
            if target is not None:
                found.append(Include(path, number, s, target))
    return found


def unit_of(path):
    folder, name = os.path.split(path)
    stem = os.path.splitext(name)[0]
    for suffix in PLATFORM_SUFFIXES:
        if stem.endswith(suffix) and len(stem) > len(suffix):
            stem = stem[: -len(suffix)]
            break
    return os.path.join(folder, stem)


def strongly_connected(nodes, successors):
    """Tarjan's components, without recursion; each in the order its nodes sort."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(successors.get(start, ())))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, rest = work[-1]
            step = next(rest, None)
            if step is not None:
                if step not in index:
                    index[step] = low[step] = len(index)
                    stack.append(step)
                    on_stack.add(step)
                    work.append((step, iter(successors.get(step, ()))))
                elif step in on_stack:
                    low[node] = min(low[node], index[step])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                components.append(sorted(component))
    return components


def check_table(root, layers, files):
    findings = []

    def finding(layer, text):
        findings.append(Finding("table", f"{PAGE}:{layer.line}", text))

    by_folder = {}
    for layer in layers:
        if layer.folder in by_folder:
            finding(layer, f"{layer.folder}/ is in the table twice")
        by_folder.setdefault(layer.folder, layer)
    folders_in_use = {os.path.dirname(path) for path in files}
    cmake_text = "\n".join(
        read_text(root, path) for path in files if os.path.basename(path) == "CMakeLists.txt"
    )
    for layer in layers:
        if layer.folder not in folders_in_use:
            finding(layer, f"{layer} holds no file")
        for target in layer.targets:
            if not re.search(TARGET_DEFINITION.format(re.escape(target)), cmake_text):
                finding(layer, f"no CMakeLists.txt under src/ defines {target}, of {layer}")
        for folder in layer.may_include:
            below = by_folder.get(folder)
            if below is None:
                finding(layer, f"{layer} may include {folder}/, which is no layer's folder")
            elif below.order >= layer.order:
                finding(layer, f"{layer} may include {below}, which is not below it")
    return findings, by_folder


def check(root):
    """Every finding for the tree at root, table first, then files, includes, circles."""
    layers = read_table(root)
    files = source_files(root)
    findings, by_folder = check_table(root, layers, files)

    for path in files:
        if os.path.dirname(path) not in by_folder:
            folder = os.path.dirname(path)
            text = f"{folder}/ is in no row of the layer table ({RULE})"
            findings.append(Finding("unlisted", path, text))

    includes = [inc for path in files for inc in includes_of(root, path)]
    for inc in includes:
        here = by_folder.get(os.path.dirname(inc.path))
        there = by_folder.get(os.path.dirname(inc.target))
        if here is None or there is None:
            continue  # the file's folder is a finding already
        if there.order == here.order or there.folder in here.may_include:
            continue
        if there.order > here.order:
            rule = "a layer includes only the layers below it"
        else:
            rule = "the table does not let it include that layer"
        allowed = ", ".join(f + "/" for f in here.may_include) or "nothing"
        findings.append(
            Finding(
                "layer",
                f"{inc.path}:{inc.line}",
                f'includes "{inc.spelled}" of {there} from {here}: {rule} '
                f"(layer {here.order} may include {allowed}; {RULE})",
            )
        )

    edges = {}
    for inc in includes:
        a, b = unit_of(inc.path), unit_of(inc.target)
        if a != b:
            edges.setdefault(a, {}).setdefault(b, inc)
    units = sorted({unit_of(path) for path in files})
    successors = {a: sorted(bs) for a, bs in edges.items()}
    for component in sorted(strongly_connected(units, successors)):
        if len(component) < 2:
            continue
        members = set(component)
        through = [edges[a][b] for a in component for b in successors.get(a, ()) if b in members]
        findings.append(
            Finding(
                "circle",
                component[0],
                f"include circle between {len(component)} units: {', '.join(component)} ({RULE})",
                units=tuple(component),
                edges=through,
            )
        )
    return findings


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(here, "..", ".."))
    try:
        findings = check(root)
    except TableError as e:
        print(e)
        return 2
    for finding in findings:
        print(finding)
    if findings:
        print(f"layers: {len(findings)} finding(s)")
        return 1
    print(f"layers: src/ as {PAGE} has it, no include circle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
