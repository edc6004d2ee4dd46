"""Compiles the program's resource script with MinGW's windres and checks the compiled
resources: the manifest, the version resource and the icon group.

usage: check_windows_resources.py <windres> <preprocessor> <file.rc> <file.ico> <include-dir>...
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

from icofile import read_ico

# Set from the command line; check_exe_resources.py sets ICO and its own resources.
WINDRES = PREPROCESSOR = RC = ICO = None
INCLUDE_DIRS = []

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def compile_rc():
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "out.res")
        # Without MinGW's own C compiler, windres uses the host's preprocessor.
        command = [WINDRES, "--preprocessor=" + PREPROCESSOR]
        command += ["--preprocessor-arg=" + a for a in ("-E", "-xc", "-DRC_INVOKED")]
        command += ["-I" + d for d in INCLUDE_DIRS] + ["-i", RC, "-O", "res", "-o", out]
        subprocess.run(command, check=True)
        with open(out, "rb") as f:
            return f.read()


def _name_or_id(data, pos):
    if struct.unpack_from("<H", data, pos)[0] == 0xFFFF:
        return struct.unpack_from("<H", data, pos + 2)[0], pos + 4
    end = pos
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[pos:end].decode("utf-16-le"), end + 2


def read_res(data):
    """[(type, name, language, bytes)] of a .res file, without its empty first entry."""
    resources, pos = [], 0
    while pos < len(data):
        size, header_size = struct.unpack_from("<II", data, pos)
        kind, p = _name_or_id(data, pos + 8)
        name, p = _name_or_id(data, p)
        p = (p + 3) & ~3
        _, _, language = struct.unpack_from("<IHH", data, p)
        body = data[pos + header_size:pos + header_size + size]
        if (kind, name, size) != (0, 0, 0):
            resources.append((kind, name, language, body))
        pos = (pos + header_size + size + 3) & ~3
    return resources


def read_version_node(data, pos=0):
    """One node of a VS_VERSIONINFO tree: (key, value, children)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, pos)
    end = pos + length
    key, p = _name_or_id(data, pos + 6)
    p = (p + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length
    value = data[p:p + value_size]
    if kind == 1:
        value = value.decode("utf-16-le").rstrip("\0")
    p = (p + value_size + 3) & ~3
    children = []
    while p < end:
        child = read_version_node(data, p)
        children.append(child[:3])
        p = (p + child[3] + 3) & ~3
    return key, value, children, length


class CompiledResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.resources = read_res(compile_rc())

    def of_type(self, kind):
        return [r for r in self.resources if r[0] == kind]

    def test_holds_only_the_manifest_version_and_icon(self):
        self.assertEqual({r[0] for r in self.resources},
                         {RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST})
        self.assertEqual([r[1] for r in self.of_type(RT_MANIFEST)], [1],
                         "one manifest, the one Windows reads at process creation")
        self.assertEqual([r[1] for r in self.of_type(RT_VERSION)], [1])
        self.assertEqual([r[1] for r in self.of_type(RT_GROUP_ICON)], ["MAINICON"])

    def test_manifest(self):
        xml = self.of_type(RT_MANIFEST)[0][3]
        root = ET.fromstring(xml)
        v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
        self.assertEqual(root.tag, v1 + "assembly")
        self.assertEqual(root.attrib, {"manifestVersion": "1.0"})
        # every element, so that nothing else can be in there
        paths = []

        def walk(element, path):
            paths.append(path)
            for child in element:
                walk(child, path + "/" + child.tag.split("}")[1])

        walk(root, "assembly")
        self.assertEqual(sorted(paths), sorted([
            "assembly", "assembly/dependency", "assembly/dependency/dependentAssembly",
            "assembly/dependency/dependentAssembly/assemblyIdentity", "assembly/trustInfo",
            "assembly/trustInfo/security", "assembly/trustInfo/security/requestedPrivileges",
            "assembly/trustInfo/security/requestedPrivileges/requestedExecutionLevel"]))
        identity = root.find(f"{v1}dependency/{v1}dependentAssembly/{v1}assemblyIdentity")
        self.assertEqual(identity.attrib, {
            "type": "win32",
            "name": "Microsoft.Windows.Common-Controls",
            "version": "6.0.0.0",
            "processorArchitecture": "*",
            "publicKeyToken": "6595b64144ccf1df",
            "language": "*",
        })
        level = root.find(f"{v3}trustInfo/{v3}security/{v3}requestedPrivileges/"
                          f"{v3}requestedExecutionLevel")
        self.assertIsNotNone(level, "trustInfo must be in the asm.v3 namespace")
        self.assertEqual(level.attrib, {"level": "asInvoker", "uiAccess": "false"})

    def test_version_fixed_part(self):
        key, fixed, _ = read_version_node(self.of_type(RT_VERSION)[0][3])[:3]
        self.assertEqual(key, "VS_VERSION_INFO")
        self.assertEqual(len(fixed), 52, "VS_FIXEDFILEINFO")
        names = ["signature", "struct version", "file version MS", "file version LS",
                 "product version MS", "product version LS", "flags mask", "flags", "OS",
                 "file type", "file subtype", "file date MS", "file date LS"]
        expected = [0xFEEF04BD, 0x00010000, 0x00010000, 0, 0x00010000, 0, 0x3F, 0,
                    0x4,  # VOS__WINDOWS32
                    1,  # VFT_APP
                    0, 0, 0]
        for name, value, want in zip(names, struct.unpack("<13I", fixed), expected):
            with self.subTest(field=name):
                self.assertEqual(value, want)

    def test_version_strings_and_translation(self):
        _, _, children = read_version_node(self.of_type(RT_VERSION)[0][3])[:3]
        blocks = {key: (value, kids) for key, value, kids in children}
        self.assertEqual(sorted(blocks), ["StringFileInfo", "VarFileInfo"])
        tables = blocks["StringFileInfo"][1]
        self.assertEqual([t[0] for t in tables], ["040904E4"])
        strings = [(k, v) for k, v, _ in tables[0][2]]
        self.assertCountEqual(strings, [("FileVersion", "1.0.0.0"),
                                        ("ProductVersion", "1.0.0.0")])
        variables = blocks["VarFileInfo"][1]
        self.assertEqual([(k, v) for k, v, _ in variables],
                         [("Translation", struct.pack("<HH", 0x0409, 1252))])

    def test_icon_group_is_the_icon_file(self):
        group = self.of_type(RT_GROUP_ICON)[0][3]
        reserved, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((reserved, kind), (0, 1))
        icons = {r[1]: r[3] for r in self.of_type(RT_ICON)}
        with open(ICO, "rb") as f:
            _, images = read_ico(f.read())
        self.assertEqual(count, len(images))
        for i, img in enumerate(images):
            with self.subTest(image=i, size=img.width, bits=img.bit_count):
                w, h, colours, _, planes, bits, size, ident = struct.unpack_from(
                    "<BBBBHHIH", group, 6 + 14 * i)
                self.assertEqual((w or 256, h or 256, colours, planes, bits, size),
                                 (img.width, img.height, img.colour_count, img.planes,
                                  img.bit_count, len(img.data)))
                self.assertEqual(icons.get(ident), img.data)


if __name__ == "__main__":
    WINDRES, PREPROCESSOR, RC, ICO = sys.argv[1:5]
    INCLUDE_DIRS = sys.argv[5:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
