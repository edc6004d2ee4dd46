"""Reads a Windows .ico file whose images are device-independent bitmaps."""

import struct
from dataclasses import dataclass, field

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


@dataclass
class IconImage:
    # from the directory entry
    width: int
    height: int
    colour_count: int
    planes: int
    bit_count: int
    data: bytes
    offset: int
    # from the BITMAPINFOHEADER, when the data is a bitmap
    header_size: int = 0
    dib_width: int = 0
    dib_height: int = 0
    dib_planes: int = 0
    dib_bit_count: int = 0
    compression: int = -1
    size_image: int = 0
    colours_used: int = 0
    palette: list = field(default_factory=list)  # (r, g, b) per entry
    pixels: list = field(default_factory=list)  # rows top first, (r, g, b, a)
    mask: list = field(default_factory=list)  # rows top first, True = transparent
    expected_size: int = 0  # bytes a complete bitmap of this shape takes

    @property
    def is_png(self):
        return self.data.startswith(PNG_SIGNATURE)


def _stride(width, bits):
    return (width * bits + 31) // 32 * 4


def _decode_bitmap(img):
    d = img.data
    (img.header_size, img.dib_width, img.dib_height, img.dib_planes, img.dib_bit_count,
     img.compression, img.size_image, _, _, img.colours_used, _) = struct.unpack_from(
        "<IiiHHIIiiII", d, 0)
    w, h = img.dib_width, img.dib_height // 2
    bits = img.dib_bit_count
    if img.compression != 0 or bits not in (8, 32) or w <= 0 or h <= 0:
        return
    palette_entries = (img.colours_used or 256) if bits == 8 else 0
    xor_stride, and_stride = _stride(w, bits), _stride(w, 1)
    img.expected_size = img.header_size + 4 * palette_entries + (xor_stride + and_stride) * h
    if len(d) < img.expected_size:
        return
    pos = img.header_size
    for i in range(palette_entries):
        b, g, r, _ = d[pos + 4 * i:pos + 4 * i + 4]
        img.palette.append((r, g, b))
    pos += 4 * palette_entries
    rows = []
    for y in range(h):
        row = d[pos + y * xor_stride:pos + (y + 1) * xor_stride]
        if bits == 32:
            rows.append([(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3])
                         for x in range(w)])
        else:
            rows.append([img.palette[row[x]] + (255,) if row[x] < len(img.palette)
                         else None for x in range(w)])
    pos += xor_stride * h
    masks = []
    for y in range(h):
        row = d[pos + y * and_stride:pos + (y + 1) * and_stride]
        masks.append([bool(row[x // 8] & (0x80 >> (x % 8))) for x in range(w)])
    # bitmaps keep their bottom row first
    img.pixels = rows[::-1]
    img.mask = masks[::-1]


def read_ico(data):
    """Returns (type, images); raises ValueError when the file is cut short."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0:
        raise ValueError("reserved field of the header is %d" % reserved)
    images = []
    for i in range(count):
        w, h, colours, res, planes, bits, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * i)
        if offset + size > len(data):
            raise ValueError("image %d runs past the end of the file" % i)
        img = IconImage(w or 256, h or 256, colours, planes, bits, data[offset:offset + size],
                        offset)
        if not img.is_png and len(img.data) >= 40:
            _decode_bitmap(img)
        images.append(img)
    return kind, images
