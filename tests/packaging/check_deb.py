"""Builds the Debian package with CPack from a configured and built tree, unpacks it
with dpkg and checks its control fields and files.

usage: check_deb.py <cpack> <build-dir> <source-dir>
"""

import configparser
import glob
import os
import stat
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

CPACK, BUILD_DIR, SOURCE_DIR = sys.argv[1:4]

DESKTOP = "usr/share/applications/tarvi-quenda.desktop"
METAINFO = "usr/share/metainfo/local.tarvi.quenda.metainfo.xml"
ICON_SIZES = [16, 24, 32, 48, 256]


def icon_path(size, name):
    return "usr/share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, name)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        out = os.path.join(cls.scratch.name, "out")
        run(CPACK, "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
            "-B", out)
        cls.debs = glob.glob(os.path.join(out, "*.deb"))
        cls.deb = cls.debs[0] if len(cls.debs) == 1 else None
        cls.root = os.path.join(cls.scratch.name, "root")
        if cls.deb:
            run("dpkg", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def setUp(self):
        self.assertEqual(len(self.debs), 1, "cpack should write exactly one .deb")

    def field(self, name):
        return run("dpkg-deb", "--field", self.deb, name).strip()

    def installed(self, path):
        return os.path.join(self.root, path)

    def read_installed(self, path):
        with open(self.installed(path), "rb") as f:
            return f.read()

    def test_file_name(self):
        arch = run("dpkg", "--print-architecture").strip()
        self.assertEqual(os.path.basename(self.deb), "tarvi-quenda_1.0.0.0_%s.deb" % arch)

    def test_control_fields(self):
        for name, value in [("Package", "tarvi-quenda"), ("Version", "1.0.0.0"),
                            ("Architecture", run("dpkg", "--print-architecture").strip())]:
            with self.subTest(field=name):
                self.assertEqual(self.field(name), value)
        for name in ("Maintainer", "Description"):
            with self.subTest(field=name):
                self.assertNotEqual(self.field(name), "")

    def test_depends_on_the_libraries_the_program_links(self):
        depends = [d.split()[0] for d in self.field("Depends").split(",")]
        for package in ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6"):
            with self.subTest(package=package):
                self.assertIn(package, depends)

    def test_recommends_qt_translations(self):
        recommends = [d.split()[0] for d in self.field("Recommends").split(",")]
        self.assertIn("qt6-translations-l10n", recommends)

    def test_wayland_platform_suggested_not_required(self):
        # The X11 platform comes with libqt6gui6; Qt's Wayland one is needed only where
        # there is no X server, so it is suggested, and no stronger.
        fields = {name: [d.split()[0] for d in self.field(name).split(",") if d.strip()]
                  for name in ("Depends", "Recommends", "Suggests")}
        self.assertIn("libqt6gui6", fields["Depends"])
        self.assertIn("qt6-wayland", fields["Suggests"])
        self.assertNotIn("qt6-wayland", fields["Depends"] + fields["Recommends"])

    def test_holds_exactly_the_program_and_its_desktop_files(self):
        files = []
        for top, _, names in os.walk(self.root):
            files += [os.path.relpath(os.path.join(top, n), self.root) for n in names]
        self.assertCountEqual(files, ["usr/bin/Tarvi_Quenda", DESKTOP, METAINFO] +
                              [icon_path(size, "tarvi-quenda") for size in ICON_SIZES])

    def test_program_is_an_executable(self):
        path = self.installed("usr/bin/Tarvi_Quenda")
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o755)
        self.assertEqual(self.read_installed("usr/bin/Tarvi_Quenda")[:4], b"\x7fELF")

    def test_desktop_files_are_the_sources(self):
        for path, source in [(DESKTOP, "dist/linux/tarvi-quenda.desktop"),
                             (METAINFO, "dist/linux/local.tarvi.quenda.metainfo.xml")]:
            with self.subTest(path=path):
                with open(os.path.join(SOURCE_DIR, source), "rb") as f:
                    self.assertEqual(self.read_installed(path), f.read())
                self.assertEqual(stat.S_IMODE(os.stat(self.installed(path)).st_mode), 0o644)

    def test_desktop_entry_finds_the_program_and_its_icons(self):
        parser = configparser.RawConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(self.installed(DESKTOP), encoding="utf-8")
        entry = parser["Desktop Entry"]
        self.assertTrue(os.path.isfile(self.installed("usr/bin/" + entry["Exec"].split()[0])))
        for size in ICON_SIZES:
            with self.subTest(size=size):
                with Image.open(self.installed(icon_path(size, entry["Icon"]))) as png:
                    self.assertEqual(png.format, "PNG")
                    self.assertEqual(png.size, (size, size))
                    self.assertEqual(png.mode, "RGBA")
                    # Pillow gives a 16-bit file 8-bit channels too; the raw mode it
                    # decodes from says what the file holds.
                    self.assertEqual(png.tile[0][3], "RGBA", "8-bit RGBA")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
