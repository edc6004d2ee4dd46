"""Reads the Windows installer's own tables back with msitools (msiinfo, msiextract) and
checks what Windows Installer will do with it: the product and its version, the codes
that make a newer version replace an older one, the Start menu shortcut, the entry
under installed programs, and the files, which must be exactly the deployed folder's.

usage: check_msi.py <package.msi> <deployed-folder> <file.ico> <version> <upgrade-code>
                    <manufacturer>
(needs msiinfo and msiextract: Debian's msitools)
"""

import filecmp
import os
import re
import subprocess
import sys
import tempfile
import unittest
import uuid

MSI = FOLDER = ICO = VERSION = UPGRADE_CODE = MANUFACTURER = None

PRODUCT_NAME = "Tarvi - Quenda"
INSTALL_FOLDER = "Tarvi Quenda"

# Upgrade table attributes (msidbUpgradeAttributes*).
ONLY_DETECT, MIN_INCLUSIVE, MAX_INCLUSIVE = 0x2, 0x100, 0x200


# msitools write the Icon table's files into the folder they run in, so they run in
# one of their own.
SCRATCH = tempfile.TemporaryDirectory()


def msiinfo(*arguments):
    return subprocess.run(["msiinfo", *arguments], check=True, capture_output=True,
                          text=True, cwd=SCRATCH.name).stdout


def table(name):
    """The rows of one table as dicts, from msiinfo's export: the column names, their
    types and the table's keys come first, then a row a line, fields between tabs."""
    lines = msiinfo("export", MSI, name).replace("\r\n", "\n").split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def braced(code):
    return "{%s}" % code.upper().strip("{}")


def installer_version(version):
    """The version as Windows Installer compares it: its first three fields."""
    return ".".join(version.split(".")[:3])


class MsiTables(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.properties = {row["Property"]: row["Value"] for row in table("Property")}
        cls.files = {row["File"]: row for row in table("File")}
        cls.components = {row["Component"]: row for row in table("Component")}
        cls.directories = {row["Directory"]: row for row in table("Directory")}

    def test_product_name_version_and_publisher(self):
        self.assertEqual(self.properties["ProductName"], PRODUCT_NAME)
        self.assertEqual(self.properties["ProductVersion"], VERSION)
        self.assertEqual(self.properties["Manufacturer"], MANUFACTURER)

    def test_product_code_is_derived_from_the_version(self):
        # A rebuilt package of the same version is then the same product, and one of a
        # version Windows Installer cannot tell from it (a fourth field) too.
        expected = uuid.uuid5(uuid.UUID(UPGRADE_CODE), "product " + installer_version(VERSION))
        self.assertEqual(self.properties["ProductCode"], braced(str(expected)))
        self.assertNotEqual(self.properties["ProductCode"], braced(UPGRADE_CODE))

    def test_upgrade_code_is_the_fixed_one(self):
        self.assertEqual(self.properties["UpgradeCode"], braced(UPGRADE_CODE))

    def test_older_versions_are_replaced_and_newer_ones_kept(self):
        rows = table("Upgrade")
        self.assertEqual({row["UpgradeCode"] for row in rows}, {braced(UPGRADE_CODE)})
        attributes = {row["ActionProperty"]: row for row in rows}
        older = attributes["WIX_UPGRADE_DETECTED"]
        self.assertEqual((older["VersionMin"], older["VersionMax"]), ("", VERSION))
        # Removed, and not the same version: that one is this very product.
        self.assertFalse(int(older["Attributes"]) & (ONLY_DETECT | MAX_INCLUSIVE))
        newer = attributes["WIX_DOWNGRADE_DETECTED"]
        self.assertEqual((newer["VersionMin"], newer["VersionMax"]), (VERSION, ""))
        self.assertTrue(int(newer["Attributes"]) & ONLY_DETECT)
        self.assertFalse(int(newer["Attributes"]) & MIN_INCLUSIVE)
        self.assertIn("WIX_UPGRADE_DETECTED", self.properties["SecureCustomProperties"])
        # A newer version installed stops this one, with a message.
        conditions = table("LaunchCondition")
        self.assertEqual([c["Condition"] for c in conditions], ["NOT WIX_DOWNGRADE_DETECTED"])
        self.assertIn(PRODUCT_NAME, conditions[0]["Description"])
        actions = {row["Action"] for row in table("InstallExecuteSequence")}
        self.assertLessEqual({"FindRelatedProducts", "RemoveExistingProducts"}, actions)

    def test_per_machine_into_program_files(self):
        self.assertEqual(self.properties["ALLUSERS"], "1")
        install_dir = self.directories["INSTALLDIR"]
        self.assertEqual(install_dir["DefaultDir"], INSTALL_FOLDER)
        self.assertEqual(install_dir["Directory_Parent"], "ProgramFiles64Folder")
        template = msiinfo("suminfo", MSI)
        self.assertRegex(template, r"(?m)^Template: x64;")
        self.assertRegex(template, r"(?m)^Subject: %s %s\s*$" % (PRODUCT_NAME, re.escape(VERSION)))
        self.assertRegex(template, r"(?m)^Author: %s\s*$" % re.escape(MANUFACTURER))
        # The files are in the package, compressed, not beside it.
        self.assertRegex(template, r"(?m)^Source: 2 ")
        self.assertEqual(len(table("Media")), 1)

    def test_entry_under_installed_programs(self):
        self.assertEqual(self.properties["ARPNOMODIFY"], "1")
        icons = {row["Name"] for row in table("Icon")}
        self.assertIn(self.properties["ARPPRODUCTICON"], icons)

    def test_icon_is_the_programs(self):
        for name in {row["Name"] for row in table("Icon")}:
            data = subprocess.run(["msiinfo", "extract", MSI, "Icon." + name], check=True,
                                  capture_output=True, cwd=SCRATCH.name).stdout
            with open(ICO, "rb") as f:
                self.assertEqual(data, f.read(), name)

    def test_start_menu_shortcut_to_the_program(self):
        shortcuts = table("Shortcut")
        self.assertEqual(len(shortcuts), 1)
        shortcut = shortcuts[0]
        self.assertEqual(shortcut["Name"], PRODUCT_NAME)
        self.assertEqual(shortcut["Directory_"], "ProgramMenuFolder")
        # A target written as a file, not a feature: a plain shortcut, not advertised.
        target = re.fullmatch(r"\[#(.+)\]", shortcut["Target"])
        self.assertIsNotNone(target, shortcut["Target"])
        exe = self.files[target.group(1)]
        self.assertEqual(exe["FileName"], "Tarvi_Quenda.exe")
        self.assertEqual(self.components[exe["Component_"]]["Directory_"], "INSTALLDIR")
        # Installed and removed with the program itself.
        self.assertEqual(shortcut["Component_"], exe["Component_"])
        self.assertEqual(shortcut["WkDir"], "INSTALLDIR")
        self.assertIn(shortcut["Icon_"], {row["Name"] for row in table("Icon")})

    def test_writes_nothing_but_its_files_and_shortcut(self):
        for name in ("Registry", "RemoveFile", "CreateFolder", "CustomAction", "ServiceInstall",
                     "Environment", "IniFile"):
            with self.subTest(table=name):
                try:
                    rows = table(name)
                except subprocess.CalledProcessError:
                    rows = []  # a table the package does not have at all
                self.assertEqual(rows, [])

    def test_components_have_their_own_codes(self):
        codes = [row["ComponentId"] for row in self.components.values()]
        self.assertEqual(len(codes), len(set(codes)))
        for code in codes:
            self.assertRegex(code, r"^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$")
        self.assertEqual(len(self.files), len(self.components))

    def test_files_are_exactly_the_deployed_folder(self):
        with tempfile.TemporaryDirectory() as scratch:
            subprocess.run(["msiextract", "-C", scratch, MSI], check=True, capture_output=True,
                           cwd=SCRATCH.name)
            self.assertEqual(os.listdir(scratch), [INSTALL_FOLDER])
            extracted = os.path.join(scratch, INSTALL_FOLDER)
            self.assertEqual(list_files(extracted), list_files(FOLDER))
            for path in list_files(FOLDER):
                with self.subTest(file=path):
                    self.assertTrue(filecmp.cmp(os.path.join(FOLDER, path),
                                                os.path.join(extracted, path), shallow=False))


def list_files(top):
    return sorted(os.path.relpath(os.path.join(d, f), top)
                  for d, _, names in os.walk(top) for f in names)


if __name__ == "__main__":
    MSI, FOLDER, ICO, VERSION, UPGRADE_CODE, MANUFACTURER = sys.argv[1:7]
    MSI, FOLDER, ICO = (os.path.abspath(p) for p in (MSI, FOLDER, ICO))
    unittest.main(argv=sys.argv[:1], verbosity=2)
