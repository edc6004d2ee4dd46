"""Checks the portable zip: one folder, "Tarvi Quenda", holding exactly the deployed
folder's files, byte for byte, so that unpacked anywhere it runs as the folder does.

usage: check_zip.py <package.zip> <deployed-folder>
"""

import os
import sys
import unittest
import zipfile

ZIP = FOLDER = None
TOP = "Tarvi Quenda"


def list_files(top):
    return sorted(os.path.relpath(os.path.join(d, f), top).replace(os.sep, "/")
                  for d, _, names in os.walk(top) for f in names)


class PortableZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip = zipfile.ZipFile(ZIP)
        cls.files = {i.filename: i for i in cls.zip.infolist() if not i.is_dir()}

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()

    def test_everything_in_one_folder(self):
        tops = {name.split("/")[0] for name in self.zip.namelist()}
        self.assertEqual(tops, {TOP})

    def test_holds_exactly_the_deployed_files(self):
        self.assertEqual(sorted(self.files), [TOP + "/" + p for p in list_files(FOLDER)])
        for path in list_files(FOLDER):
            with self.subTest(file=path), open(os.path.join(FOLDER, path), "rb") as f:
                self.assertEqual(self.zip.read(TOP + "/" + path), f.read())

    def test_archive_is_sound(self):
        self.assertIsNone(self.zip.testzip())


if __name__ == "__main__":
    ZIP, FOLDER = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
