"""Checks the program's icon file: nine uncompressed bitmaps, their masks, and that
they show the same picture as the PNG icons installed on Linux.

usage: check_ico.py <file.ico> <hicolor-dir> <png-name>
"""

import os
import sys
import unittest

from PIL import Image

from icofile import read_ico

ICO, HICOLOR, PNG_NAME = sys.argv[1:4]

# (size, bits per pixel)
EXPECTED = [(48, 8), (32, 8), (24, 8), (16, 8), (256, 32), (48, 32), (32, 32), (24, 32),
            (16, 32)]


def load():
    with open(ICO, "rb") as f:
        return read_ico(f.read())


def png_rows(path):
    """(width, height, rows top first of (r, g, b, a))."""
    with Image.open(path) as png:
        w, h = png.size
        pixels = list(png.convert("RGBA").getdata())
    return w, h, [pixels[y * w:(y + 1) * w] for y in range(h)]


class IconFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kind, cls.images = load()
        cls.by_shape = {(i.width, i.bit_count): i for i in cls.images}

    def test_is_an_icon_with_exactly_the_nine_images(self):
        self.assertEqual(self.kind, 1, "resource type 1 is an icon, 2 a cursor")
        self.assertCountEqual([(i.width, i.bit_count) for i in self.images], EXPECTED)

    def test_images_do_not_overlap(self):
        spans = sorted((i.offset, i.offset + len(i.data)) for i in self.images)
        self.assertGreaterEqual(spans[0][0], 6 + 16 * len(self.images))
        for (_, end), (start, _) in zip(spans, spans[1:]):
            self.assertLessEqual(end, start)

    def test_each_image_is_an_uncompressed_bitmap_matching_its_entry(self):
        for size, bits in EXPECTED:
            with self.subTest(size=size, bits=bits):
                img = self.by_shape.get((size, bits))
                self.assertIsNotNone(img)
                self.assertFalse(img.is_png, "a PNG image, not a bitmap")
                self.assertEqual(img.height, size, "directory height")
                self.assertEqual(img.planes, 1, "directory planes")
                self.assertEqual(img.colour_count, 0, "directory colour count")
                self.assertEqual(img.header_size, 40, "BITMAPINFOHEADER size")
                self.assertEqual(img.compression, 0, "BI_RGB")
                self.assertEqual(img.dib_width, size, "bitmap width")
                self.assertEqual(img.dib_height, 2 * size, "bitmap height covers the mask")
                self.assertEqual(img.dib_planes, 1, "bitmap planes")
                self.assertEqual(img.dib_bit_count, bits, "bitmap bit count")
                # exact length: the colour bits and the whole AND mask, nothing more
                self.assertEqual(len(img.data), img.expected_size, "image length")
                self.assertEqual(len(img.mask), size)
                self.assertIn(img.size_image, (0, img.expected_size - 40 - 4 * len(img.palette)))

    def test_palettised_images_have_256_colours_and_black_behind_the_mask(self):
        for size, bits in EXPECTED:
            if bits != 8:
                continue
            with self.subTest(size=size):
                img = self.by_shape[(size, bits)]
                self.assertEqual(len(img.palette), 256)
                cells = [(p, m) for row, mrow in zip(img.pixels, img.mask)
                         for p, m in zip(row, mrow)]
                # Windows XORs a masked pixel's colour onto the screen.
                self.assertEqual({p[:3] for p, m in cells if m}, {(0, 0, 0)})
                self.assertGreater(len({p for p, m in cells if not m}), 1, "a blank image")

    def test_32_bpp_mask_hides_exactly_the_fully_transparent_pixels(self):
        for size, bits in EXPECTED:
            if bits != 32:
                continue
            with self.subTest(size=size):
                img = self.by_shape[(size, bits)]
                for y, (row, mrow) in enumerate(zip(img.pixels, img.mask)):
                    self.assertEqual(mrow, [p[3] == 0 for p in row], "mask row %d" % y)
                opaque = sum(p[3] == 255 for row in img.pixels for p in row)
                self.assertGreater(opaque, size * size // 3, "too little artwork")
                self.assertGreater(size * size - opaque, 0, "no transparent background")

    def test_32_bpp_images_are_the_installed_png_icons(self):
        for size, bits in EXPECTED:
            if bits != 32:
                continue
            with self.subTest(size=size):
                path = os.path.join(HICOLOR, "%dx%d" % (size, size), "apps", PNG_NAME)
                w, h, rows = png_rows(path)
                self.assertEqual((w, h), (size, size))
                self.assertEqual(self.by_shape[(size, bits)].pixels, rows)

    def test_palettised_images_show_the_same_picture_as_the_32_bpp_ones(self):
        for size, bits in EXPECTED:
            if bits != 8:
                continue
            with self.subTest(size=size):
                low, full = self.by_shape[(size, 8)], self.by_shape[(size, 32)]
                shown_differently = 0
                colour_error = []
                for lrow, lmask, frow in zip(low.pixels, low.mask, full.pixels):
                    for lp, lm, fp in zip(lrow, lmask, frow):
                        if lm != (fp[3] < 128):
                            shown_differently += 1
                        elif not lm:
                            colour_error.append(sum(abs(a - b) for a, b in zip(lp, fp)) / 3)
                self.assertLessEqual(shown_differently, size * size * 0.02)
                self.assertLess(sum(colour_error) / len(colour_error), 8)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
