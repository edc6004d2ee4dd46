"""Writes Xvfb's screen (its -fbdir file, in XWD format) as a PNG cropped to what is not
background: the windows on it with a margin.

usage: xwd-crop.py <Xvfb_screen0> <WxH> <out.png>
WxH: the part of the screen the compositor's window covers, from the top-left corner.
"""

import struct
import sys

from PIL import Image, ImageChops

MARGIN = 12
CORNER = 8

source, area, target = sys.argv[1:4]
with open(source, "rb") as f:
    data = f.read()
fields = struct.unpack(">25I", data[:100])
header_size, width, height = fields[0], fields[4], fields[5]
byte_order, bits_per_pixel, bytes_per_line, colours = fields[7], fields[11], fields[12], fields[19]
if bits_per_pixel != 32:
    sys.exit("expected 32 bits a pixel, found %d" % bits_per_pixel)
start = header_size + colours * 12
screen = Image.frombuffer("RGB", (width, height), data[start:start + bytes_per_line * height],
                          "raw", "BGRX" if byte_order == 0 else "XRGB", bytes_per_line, 1)
screen = screen.crop((0, 0) + tuple(map(int, area.split("x"))))
width, height = screen.size
background = Image.new("RGB", screen.size, screen.getpixel((0, 0)))
changed = ImageChops.difference(screen, background)
# The compositor's pointer, parked in the bottom-right corner, is not part of the picture.
changed.paste((0, 0, 0), (width - CORNER, height - CORNER, width, height))
box = changed.getbbox()
if not box:
    sys.exit("nothing on the screen")
left, top, right, bottom = box
screen.crop((max(0, left - MARGIN), max(0, top - MARGIN),
             min(width, right + MARGIN), min(height, bottom + MARGIN))).save(target, optimize=True)
print("wrote %s (%dx%d)" % (target, right - left + 2 * MARGIN, bottom - top + 2 * MARGIN))
