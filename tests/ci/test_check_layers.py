"""scripts/lib/check_layers.py on small trees built in a temporary folder: a clean one,
and each fault the check is there to catch, one change away from the clean tree.

usage: test_check_layers.py <check_layers.py>
"""

import importlib
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv[1]
sys.dont_write_bytecode = True  # nothing left beside the script
sys.path.insert(0, os.path.dirname(os.path.abspath(SCRIPT)))
check_layers = importlib.import_module(os.path.splitext(os.path.basename(SCRIPT))[0])

ROWS = [
    "| 1 | run-time library | `src/runtime/` | `rt` | Qt Core | dates | nothing |",
    "| 2 | widgets | `src/widgets/` | `w` | | fields | `src/runtime/` |",
    # Not the run-time library: an include of a lower layer the row does not list is a
    # finding too.
    "| 3 | application object | `src/application/` | `app` | | dispatch | `widgets/` |",
    "| 4 | form | `src/` | `top`, `exe` | | window | `runtime/`, `widgets/`, `application/` |",
]
FIRST_ROW = 8  # the line of ROWS[0] in the page


def page(rows):
    return (
        "# Contributing\n\n## Layers\n\n<!-- layers -->\n"
        "| # | Layer | Folder | Target | Links | Holds | May include |\n"
        "|---|---|---|---|---|---|---|\n" + "\n".join(rows) + "\n<!-- /layers -->\n"
    )


CLEAN = {
    "CONTRIBUTING.md": page(ROWS),
    "resources/AppIcon.h": "",
    "src/CMakeLists.txt": "add_library(top STATIC)\nadd_executable(exe main.cpp)\n",
    "src/main.cpp": '#include "Main.h"\n',
    "src/Main.h": '#include "application/App.h"\n#include "ui_Main.h"\n',
    "src/Main.cpp": '#include "Main.h"\n#include "AppIcon.h"\n#include <QtWidgets>\n',
    "src/Main.ui": "<ui>\n <customwidget>\n  <header>widgets/MaskEdit.h</header>\n"
    ' </customwidget>\n  <header location="global">QtWidgets/QLineEdit</header>\n</ui>\n',
    "src/runtime/CMakeLists.txt": "add_library(rt STATIC)\n",
    "src/runtime/Date.h": "",
    "src/runtime/Date.cpp": '#include "Date.h"\n#include "Sys.h"\n',
    "src/runtime/Sys.h": "",
    "src/runtime/Locale.h": '#include "Date.h"\n',
    # One unit with Locale.h: no circle.
    "src/runtime/Locale_win.cpp": '#include "Locale.h"\n',
    "src/widgets/CMakeLists.txt": "qt_add_library(w STATIC)\n",
    "src/widgets/Edit.h": '#include "runtime/Date.h"\n',
    "src/widgets/Edit.cpp": '#include "Edit.h"\n// #include "nothing here"\n',
    "src/widgets/MaskEdit.h": '#include "Edit.h"\n',
    "src/widgets/Guard.h": "",
    "src/application/CMakeLists.txt": "add_library(app)\n",
    "src/application/App.h": "",
    "src/application/App.cpp": '#include "App.h"\n#  include "widgets/Edit.h"\n',
}

# Each case: the files it adds to the clean tree or puts in place of one, and the
# findings, each as (kind, where, what its text holds); for a circle, the include lines
# it gives, one for each step round it.
CASES = [
    ("clean tree", {}, []),
    (
        "upward include",
        {"src/runtime/Sys.h": '\n#include "widgets/Guard.h"\n'},
        [
            (
                "layer",
                "src/runtime/Sys.h:2",
                [
                    '"widgets/Guard.h" of layer 2 widgets (src/widgets/)',
                    "from layer 1 run-time library (src/runtime/)",
                    "only the layers below",
                ],
            )
        ],
    ),
    (
        "upward include by a .ui file's header",
        {"src/widgets/Panel.ui": "<ui>\n  <header>application/App.h</header>\n</ui>\n"},
        [("layer", "src/widgets/Panel.ui:2", ["of layer 3 application", "from layer 2 widgets"])],
    ),
    (
        "angle brackets name a header under src/ too",
        {
            "src/runtime/Sys.h": "#include <widgets/Guard.h>\n",
            "src/widgets/Panel.ui": '<ui>\n<header location="global">application/App.h</header>\n',
        },
        [
            ("layer", "src/runtime/Sys.h:1", ["of layer 2 widgets", "from layer 1 run-time"]),
            ("layer", "src/widgets/Panel.ui:2", ["of layer 3 application", "from layer 2 widgets"]),
        ],
    ),
    (
        "lower layer the table does not list",
        {"src/application/App.cpp": '#include "App.h"\n#include "runtime/Date.h"\n'},
        [
            (
                "layer",
                "src/application/App.cpp:2",
                ["of layer 1 run-time", "does not let it", "may include src/widgets/;"],
            )
        ],
    ),
    # Sys.h is in both folders: the including file gets its own folder's.
    ("own folder before src/", {"src/Sys.h": '#include "application/App.h"\n'}, []),
    (
        "src/ when the own folder has none",
        {"src/Version.h": "", "src/widgets/Edit.cpp": '#include "Edit.h"\n#include "Version.h"\n'},
        [("layer", "src/widgets/Edit.cpp:2", ["of layer 4 form (src/)"])],
    ),
    (
        "circle of two units in one layer",
        {"src/widgets/Edit.cpp": '#include "Edit.h"\n#include "MaskEdit.h"\n'},
        [
            (
                "circle",
                "src/widgets/Edit",
                [
                    'src/widgets/Edit.cpp:2: includes "MaskEdit.h"',
                    'src/widgets/MaskEdit.h:1: includes "Edit.h"',
                ],
            )
        ],
    ),
    (
        "circle of three units",
        {"src/runtime/Sys.h": '#include "Locale.h"\n'},
        [
            (
                "circle",
                "src/runtime/Date",
                [
                    'src/runtime/Date.cpp:2: includes "Sys.h"',
                    'src/runtime/Locale.h:1: includes "Date.h"',
                    'src/runtime/Sys.h:1: includes "Locale.h"',
                ],
            )
        ],
    ),
    (
        "unlisted folder",
        {"src/extra/Thing.h": '#include "runtime/Date.h"\n'},
        [("unlisted", "src/extra/Thing.h", ["src/extra/ is in no row"])],
    ),
    (
        "subfolder of a listed folder",
        {"src/widgets/parts/Part.h": ""},
        [("unlisted", "src/widgets/parts/Part.h", ["src/widgets/parts/ is in no row"])],
    ),
    (
        "table lets a layer include one above it",
        {"CONTRIBUTING.md": page([ROWS[0].replace("nothing", "`widgets/`"), *ROWS[1:]])},
        [("table", f"CONTRIBUTING.md:{FIRST_ROW}", ["may include layer 2 widgets", "not below"])],
    ),
    (
        "table names a folder with no file",
        {"CONTRIBUTING.md": page([*ROWS, "| 5 | plug-ins | `src/plugins/` | | | | nothing |"])},
        [("table", f"CONTRIBUTING.md:{FIRST_ROW + 4}", ["5 plug-ins (src/plugins/) holds no"])],
    ),
    (
        "table names a target no CMakeLists.txt defines",
        {"src/application/CMakeLists.txt": "add_library(application)\n"},
        [("table", f"CONTRIBUTING.md:{FIRST_ROW + 2}", ["defines app, of layer 3"])],
    ),
]
# A platform's file is of its header's unit: Locale_win.cpp is of Locale, which Date.cpp
# includes.
CASES += [
    (
        f"circle through a {suffix} file",
        {
            "src/runtime/Locale.h": "",
            f"src/runtime/Locale{suffix}.cpp": '#include "Locale.h"\n#include "Date.h"\n',
            "src/runtime/Date.cpp": '#include "Date.h"\n#include "Locale.h"\n',
        },
        [
            (
                "circle",
                "src/runtime/Date",
                [
                    'src/runtime/Date.cpp:2: includes "Locale.h"',
                    f'src/runtime/Locale{suffix}.cpp:2: includes "Date.h"',
                ],
            )
        ],
    )
    for suffix in ("_win", "_x11", "_wayland", "_unix")
]


def write_tree(root, tree):
    for path, text in tree.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)


class CheckLayers(unittest.TestCase):
    def test_findings(self):
        for name, changes, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**CLEAN, **changes})
                findings = check_layers.check(root)
                self.assertEqual(
                    [(f.kind, f.where) for f in findings],
                    [(kind, where) for kind, where, _ in expected],
                    "\n".join(map(str, findings)),
                )
                for finding, (kind, _, holds) in zip(findings, expected):
                    if kind == "circle":
                        self.assertEqual([str(edge) for edge in finding.edges], holds)
                    else:
                        for part in holds:
                            self.assertIn(part, finding.text)

    def test_exit_status_and_output(self):
        for name, changes, status, output in [
            ("clean", {}, 0, ["layers: src/ as CONTRIBUTING.md has it, no include circle"]),
            (
                "a finding",
                {"src/widgets/parts/Part.h": ""},
                1,
                [
                    "src/widgets/parts/Part.h: src/widgets/parts/ is in no row of the layer"
                    " table (see CONTRIBUTING.md, Layers)",
                    "layers: 1 finding(s)",
                ],
            ),
            (
                "no table",
                {"CONTRIBUTING.md": "# Contributing\n"},
                2,
                ["CONTRIBUTING.md: no layer table between <!-- layers --> and <!-- /layers -->"],
            ),
        ]:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**CLEAN, **changes})
                done = subprocess.run(
                    [sys.executable, SCRIPT, root], capture_output=True, text=True
                )
                self.assertEqual((done.returncode, done.stdout.splitlines()), (status, output))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
