#!/usr/bin/env python3
"""Writes the seed corpus under tests/fuzz/corpus/ (run it again after changing how a
target reads its input). The targets read their choices with libFuzzer's
FuzzedDataProvider, which takes numbers from the end of the input and the remaining
bytes from its front; Input below builds files the same way."""

import hashlib
import pathlib
import shutil

HERE = pathlib.Path(__file__).resolve().parent


class Input:
    def __init__(self):
        self.tail = []  # bytes in the order the target consumes them
        self.front = b""

    def int_in_range(self, lo, hi, value):
        span = hi - lo
        offset = value - lo
        chunks = []
        shift = 0
        while shift < 64 and (span >> shift) > 0:
            chunks.append((offset >> shift) & 0xFF)
            shift += 8
        # The provider reads the most significant byte first.
        self.tail.extend(reversed(chunks))
        return self

    def boolean(self, value):
        return self.int_in_range(0, 255, 1 if value else 0)

    def char16(self, unit):
        return self.int_in_range(0, 0xFFFF, unit)

    def text(self, s, utf16=False):
        self.front = s.encode("utf-16-le", "surrogatepass") if utf16 else s.encode("utf-8")
        return self

    def data(self):
        return self.front + bytes(reversed(self.tail))


# --- fuzz_strtodate: pattern, separator, UTF-16 flag, then the text --------------------
PATTERNS = ["dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd", "d/m/yyyy", "m/d/yyyy", "yyyy/m/d",
            "d/mm/yyyy", "dd/mm/yy", "DD/MM/YYYY", "e/m/d", "", "hh:nn", "'ano' y", "MMMM d"]
SEPARATORS = ["/", ".", "-", "\u060c", " ", "0", "\0", "'", "d"]


def strtodate(pattern, sep, text, utf16=False):
    i = Input().int_in_range(0, len(PATTERNS) - 1, PATTERNS.index(pattern))
    if sep in SEPARATORS:
        i.int_in_range(0, len(SEPARATORS), SEPARATORS.index(sep))
    else:
        i.int_in_range(0, len(SEPARATORS), len(SEPARATORS)).char16(ord(sep))
    return i.boolean(utf16).text(text, utf16).data()


STRTODATE = [
    strtodate("dd/mm/yyyy", "/", "25/12/1990"),
    strtodate("dd/mm/yyyy", "/", " 25 / 12 / 1990 "),
    strtodate("dd/mm/yyyy", "/", "25/12"),
    strtodate("dd/mm/yyyy", "/", "25/12/"),
    strtodate("dd/mm/yyyy", "/", "25/12/1990/  "),
    strtodate("dd/mm/yyyy", "/", "31/02/1990"),
    strtodate("dd/mm/yyyy", "/", "29/02/2000"),
    strtodate("dd/mm/yyyy", "/", "25-12-1990"),
    strtodate("dd/mm/yyyy", "/", "  /  /    "),
    strtodate("dd/mm/yyyy", "/", " 3/ 5/1990"),
    strtodate("dd/mm/yyyy", "/", "1/1/90"),
    strtodate("dd/mm/yyyy", "/", "01/01/00001990"),
    strtodate("dd/mm/yyyy", "/", "01/01/19901"),
    strtodate("mm/dd/yyyy", "/", "12/25/1990"),
    strtodate("yyyy/mm/dd", "-", "1990-12-25"),
    strtodate("yyyy/mm/dd", "-", "90-12-  25"),
    strtodate("dd/mm/yy", ".", "25.12.90"),
    strtodate("d/m/yyyy", ".", "9.9.9999"),
    strtodate("e/m/d", "/", "1/1/1"),
    strtodate("", "/", "1/2/0003"),
    strtodate("dd/mm/yyyy", "\u060c", "25\u060c12\u060c1990", utf16=True),
    strtodate("dd/mm/yyyy", "\ud83d", "25\ud83d12\ud83d1990", utf16=True),
    strtodate("dd/mm/yyyy", " ", "25 12 1990"),
    strtodate("dd/mm/yyyy", "0", "10101990"),
] + [
    # Two-digit years on both sides of the window's lower edge for the years around
    # when the seeds were written (the edge moves with the clock).
    strtodate("dd/mm/yyyy", "/", f"1/1/{yy:02d}") for yy in range(70, 85)
]


# --- fuzz_date_roundtrip: pattern pieces, separator, then a day or a text ------------------
def roundtrip(order, day_width, month_width, year_letters, sep, day=None, text=None):
    i = Input().int_in_range(1, 2, day_width)
    for _ in range(day_width):
        i.boolean(False)
    i.int_in_range(1, 2, month_width)
    for _ in range(month_width):
        i.boolean(False)
    i.int_in_range(1, 5, year_letters)
    for _ in range(year_letters):
        i.boolean(False)
    i.int_in_range(0, 2, order).char16(ord(sep))
    if day is not None:
        # Days from 1899-12-30; the target's range starts at 0001-01-01 (-693593).
        return i.boolean(True).int_in_range(-693593, 2958465, day).data()
    return i.boolean(False).text(text).data()


ROUNDTRIP = [
    roundtrip(0, 2, 2, 4, "/", day=33232),      # 25/12/1990
    roundtrip(1, 1, 1, 4, "/", day=-693593),    # 1/1/0001
    roundtrip(2, 2, 2, 4, "-", day=2958465),    # 9999-12-31
    roundtrip(0, 2, 2, 2, ".", day=36585),      # 29.02.00
    roundtrip(0, 1, 1, 4, "\u060c", day=0),     # 30 December 1899
    roundtrip(0, 2, 2, 4, "/", text="3/5/1990"),
    roundtrip(2, 2, 2, 4, "-", text="90-12-25"),
    roundtrip(1, 2, 2, 2, "/", text="2/29/2000"),
]


# --- fuzz_maskengine: a mask choice, then steps --------------------------------------------
ALPHABET = ["0", "1", "2", "5", "9", "/", ".", "-", " ", "_", "a", "Z", "\n", "\r", "\t",
            "\0", "\ud83d", "\ude00", "\u0661", "\uff10"]


def mask_char(i, c):
    if c in ALPHABET:
        return i.int_in_range(0, len(ALPHABET), ALPHABET.index(c))
    return i.int_in_range(0, len(ALPHABET), len(ALPHABET)).char16(ord(c))


def mask_text(i, s, most):
    i.int_in_range(0, most, len(s))
    for c in s:
        mask_char(i, c)
    return i


def mask(steps, own_mask=None):
    i = Input()
    if own_mask is None:
        i.int_in_range(0, 7, 1)
    else:
        mask_text(i.int_in_range(0, 7, 0), own_mask, 24)
    for step in steps:
        kind, *args = step
        if kind == "type":
            mask_char(i.int_in_range(0, 15, 0), args[0])
        elif kind == "paste":
            mask_text(i.int_in_range(0, 15, 1), args[0], 44)
        elif kind == "backspace":
            i.int_in_range(0, 15, 2)
        elif kind == "select":
            i.int_in_range(0, 15, 5).int_in_range(-3, 14, args[0]).int_in_range(-3, 14, args[1])
        elif kind == "end":
            i.int_in_range(0, 15, 6).boolean(False).int_in_range(0, 4, 3)
        elif kind == "set":
            mask_text(i.int_in_range(0, 15, 8), args[0], 16)
        elif kind == "separator":
            i.int_in_range(0, 15, 11).int_in_range(0, 5, args[0])
        elif kind == "roundtrip":
            i.int_in_range(0, 15, 12)
        elif kind == "overtype":
            i.int_in_range(0, 15, 13).int_in_range(0, 9, args[0])
    return i.data()


MASK = [
    mask([("overtype", 2), ("type", "5"), ("type", "1"), ("type", "2"), ("paste", "1990")]),
    mask([("type", "3"), ("type", "/"), ("type", "5"), ("type", "/"), ("paste", "1990\n")]),
    mask([("set", "25/12/1990"), ("separator", 1), ("roundtrip",), ("backspace",)]),
    mask([("set", "ab/cd/efgh"), ("select", 0, 10), ("type", "7")]),
    mask([("paste", "25-12-1990"), ("paste", "4" * 40), ("end",), ("type", "9")]),
    mask([("set", "1/1/"), ("select", 12, -2), ("paste", "_ _ 12")]),
    mask([("type", "1"), ("backspace",)], own_mask="!00-00;0;*"),
    mask([("paste", "12ab")], own_mask="\\0990;1"),
]


def write(target, seeds):
    folder = HERE / "corpus" / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for data in seeds:
        (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


write("fuzz_strtodate", STRTODATE)
write("fuzz_date_roundtrip", ROUNDTRIP)
write("fuzz_maskengine", MASK)
