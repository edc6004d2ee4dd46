"""Checks the desktop entry and the AppStream metainfo file, with the validators of
freedesktop.org and AppStream, and the values they announce.

usage: check_desktop_files.py <file.desktop> <file.metainfo.xml> [unittest arguments]
"""

import configparser
import os
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

DESKTOP, METAINFO = sys.argv[1:3]


def read_desktop(path):
    parser = configparser.RawConfigParser(delimiters=("=",), interpolation=None)
    parser.optionxform = str  # keys are case-sensitive
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def validate(command):
    result = subprocess.run(command, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class DesktopEntry(unittest.TestCase):
    def test_passes_desktop_file_validate(self):
        tool = os.environ.get("DESKTOP_FILE_VALIDATE", "desktop-file-validate")
        code, report = validate([tool, DESKTOP])
        self.assertEqual(code, 0, report)
        # hints do not fail the tool, but they point at a mistake all the same
        self.assertEqual(report.strip(), "")

    def test_values(self):
        entry = read_desktop(DESKTOP)
        for key, value in [("Type", "Application"), ("Name", "Tarvi - Quenda"),
                           ("Exec", "Tarvi_Quenda"), ("Icon", "tarvi-quenda"),
                           ("Terminal", "false")]:
            with self.subTest(key=key):
                self.assertEqual(entry.get(key), value)
        self.assertIn("Office", entry.get("Categories", "").split(";"))


class Metainfo(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = ET.parse(METAINFO).getroot()

    def test_passes_appstreamcli_validate(self):
        tool = os.environ.get("APPSTREAMCLI", "appstreamcli")
        code, report = validate([tool, "validate", "--no-net", METAINFO])
        self.assertEqual(code, 0, report)

    def test_file_is_named_after_the_component(self):
        self.assertEqual(os.path.basename(METAINFO),
                         self.root.findtext("id") + ".metainfo.xml")

    def test_has_the_one_release(self):
        self.assertEqual([r.get("version") for r in self.root.iter("release")], ["1.0.0.0"])

    def test_points_at_the_desktop_entry_and_its_program(self):
        self.assertEqual(self.root.get("type"), "desktop-application")
        launchables = [(l.get("type"), l.text) for l in self.root.iter("launchable")]
        self.assertEqual(launchables, [("desktop-id", os.path.basename(DESKTOP))])
        entry = read_desktop(DESKTOP)
        self.assertEqual(self.root.findtext("name"), entry["Name"])
        self.assertEqual([b.text for b in self.root.iter("binary")], [entry["Exec"]])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
