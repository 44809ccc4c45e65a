#!/usr/bin/python3
"""Prints every cell of an Excel file as python3-xlrd reads it, for the tests
to compare with Tabrin's reading.

Usage: xlrd_cells.py FILE

Lines:
  B <biff version> <datemode>
  S <sheet index> <nrows> <ncols> <name as hex of its cp1252 bytes>
  C <sheet index> <row> <column> <type> <value>
Types: 1 text (value: hex of the bytes Tabrin gives: cp1252 for BIFF8 and
for the UTF-16 texts of a BIFF5 workbook of code page 1200, the file's own
bytes up to the first zero otherwise), 2 number,
3 date (value: float.hex), 4 boolean, 5 error (value: float.hex of the
number, or of the error code). Empty and blank cells are left out.
"""
import sys
import xlrd

path = sys.argv[1]
# Before BIFF8, texts are bytes in the file's code page: Tabrin keeps them
# as they are, so they are read here as Latin-1, byte for byte (BIFF8 texts
# are UTF-16 and do not depend on it).
book = xlrd.open_workbook(path, encoding_override='latin-1')
version = book.biff_version


# A BIFF5 workbook that declares code page 1200 (Gnumeric keeps a BIFF8
# source's) holds its plain ASCII texts as bytes and every other text as
# UTF-16LE bytes, the length counting bytes: xlrd cannot tell them apart, so
# they are told apart here by the bytes no plain text holds.
utf16_texts = version < 80 and book.codepage == 1200
PLAIN = set(range(0x20, 0x80)) | {0x09, 0x0A, 0x0D}


def text_bytes(text):
    if version >= 80:
        return text.encode('cp1252', errors='replace')
    raw = text.encode('latin-1')
    if utf16_texts and any(b not in PLAIN for b in raw):
        # A text cut at the end of its record may end inside a character.
        units = raw[:len(raw) // 2 * 2]
        return units.decode('utf-16-le').encode('cp1252', errors='replace')
    return raw.split(b'\0', 1)[0]


print('B', version, book.datemode)
for s, sheet in enumerate(book.sheets()):
    print('S', s, sheet.nrows, sheet.ncols, text_bytes(sheet.name).hex() or '-')
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            if cell.ctype == xlrd.XL_CELL_TEXT:
                value = text_bytes(cell.value).hex() or '-'
            else:
                value = float(cell.value).hex()
            print('C', s, r, c, cell.ctype, value)
