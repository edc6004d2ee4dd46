"""Reads the manifest, the version resource and the icon group back from the built
Windows executable itself, and holds them to the same checks as the compiled script.

usage: check_exe_resources.py <Tarvi_Quenda.exe> <file.ico>
(needs pefile: Debian's python3-pefile)
"""

import sys
import unittest

import pefile

import check_windows_resources as rc_checks


def read_exe(path):
    """[(type, name, language, bytes)] of the resources linked into a PE file."""
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    resources = []
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in directory.entries if directory else []:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                body = pe.get_data(data.OffsetToData, data.Size)
                resources.append((kind.id, str(name.name) if name.name else name.id,
                                  language.id, body))
    return resources


class ExeResources(rc_checks.CompiledResources):
    @classmethod
    def setUpClass(cls):
        cls.resources = read_exe(EXE)

    def test_icon_group_holds_nine_images(self):
        group = self.of_type(rc_checks.RT_GROUP_ICON)[0][3]
        self.assertEqual(int.from_bytes(group[4:6], "little"), 9)


if __name__ == "__main__":
    EXE, rc_checks.ICO = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
