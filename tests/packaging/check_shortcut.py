"""Reads the Start menu shortcut the installer made (a shell link, .lnk) and checks that
it starts the installed program, in its folder, with the program's icon.

usage: check_shortcut.py <shortcut.lnk> <wine-prefix> <deployed-folder> <file.ico>
"""

import filecmp
import ntpath
import os
import struct
import sys
import unittest

LNK = PREFIX = FOLDER = ICO = None

INSTALLED_PROGRAM = r"C:\Program Files\Tarvi Quenda\Tarvi_Quenda.exe"
SW_SHOWNORMAL = 1

# LinkFlags of the shell link header.
HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
# LinkInfoFlags.
VOLUME_ID_AND_LOCAL_BASE_PATH = 0x1


def _c_string(data, pos):
    return data[pos:data.index(b"\0", pos)].decode("mbcs" if os.name == "nt" else "cp1252")


def read_lnk(data):
    """The parts of a shell link that say what it starts: a dict of target, name,
    relative_path, working_dir, arguments, icon_location, icon_index, show_command."""
    header_size, = struct.unpack_from("<I", data, 0)
    if header_size != 0x4C or data[4:20] != bytes.fromhex("0114020000000000c000000000000046"):
        raise ValueError("not a shell link")
    flags, = struct.unpack_from("<I", data, 0x14)
    icon_index, show_command = struct.unpack_from("<iI", data, 0x38)
    link = {"icon_index": icon_index, "show_command": show_command, "target": None}
    pos = header_size
    if flags & HAS_ID_LIST:
        size, = struct.unpack_from("<H", data, pos)
        pos += 2 + size
    if flags & HAS_LINK_INFO:
        size, _, info_flags, _, base_offset, _, suffix_offset = struct.unpack_from(
            "<7I", data, pos)
        if info_flags & VOLUME_ID_AND_LOCAL_BASE_PATH:
            link["target"] = _c_string(data, pos + base_offset) + _c_string(
                data, pos + suffix_offset)
        pos += size
    unicode = flags & IS_UNICODE
    for flag, key in ((HAS_NAME, "name"), (HAS_RELATIVE_PATH, "relative_path"),
                      (HAS_WORKING_DIR, "working_dir"), (HAS_ARGUMENTS, "arguments"),
                      (HAS_ICON_LOCATION, "icon_location")):
        link[key] = None
        if flags & flag:
            count, = struct.unpack_from("<H", data, pos)
            pos += 2
            size = count * 2 if unicode else count
            raw = data[pos:pos + size]
            # Wine counts a terminating NUL into the length, Windows does not.
            link[key] = raw.decode("utf-16-le" if unicode else "cp1252").rstrip("\0")
            pos += size
    return link


def in_prefix(windows_path):
    """Where a path on Wine's drive C: is on this machine."""
    drive, rest = ntpath.splitdrive(windows_path)
    assert drive.upper() == "C:", windows_path
    return os.path.join(PREFIX, "drive_c", *[p for p in rest.split("\\") if p])


class StartMenuShortcut(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(LNK, "rb") as f:
            cls.link = read_lnk(f.read())
        print("    " + ", ".join("%s=%r" % item for item in sorted(cls.link.items())),
              file=sys.stderr)

    def test_named_as_the_program(self):
        self.assertEqual(os.path.basename(LNK), "Tarvi - Quenda.lnk")

    def test_starts_the_installed_program(self):
        self.assertEqual(self.link["target"].lower(), INSTALLED_PROGRAM.lower())
        self.assertTrue(filecmp.cmp(in_prefix(self.link["target"]),
                                    os.path.join(FOLDER, "Tarvi_Quenda.exe"), shallow=False))
        self.assertIn(self.link["arguments"], (None, ""))
        self.assertEqual(self.link["show_command"], SW_SHOWNORMAL)

    def test_starts_it_in_its_folder(self):
        self.assertEqual(self.link["working_dir"].rstrip("\\").lower(),
                         ntpath.dirname(INSTALLED_PROGRAM).lower())

    def test_shows_the_programs_icon(self):
        location = self.link["icon_location"]
        self.assertTrue(location, "no icon location")
        with open(in_prefix(location), "rb") as f, open(ICO, "rb") as g:
            self.assertEqual(f.read(), g.read(), location)
        self.assertEqual(self.link["icon_index"], 0)


if __name__ == "__main__":
    LNK, PREFIX, FOLDER, ICO = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
