#!/usr/bin/python3
"""Writes tabrin_no_workbook.xls: tabrin_demo.xls (Gnumeric's workbook)
with its "Workbook" stream renamed "Notebook", a compound document that
holds neither a Workbook nor a Book stream, as a document of another
program does. python3-xlrd then refuses it as a compound document without a
workbook. Run once; the output is committed."""
import os
import struct

import xlrd

here = os.path.dirname(os.path.abspath(__file__))
data = bytearray(open(os.path.join(here, "tabrin_demo.xls"), "rb").read())
sector = 1 << struct.unpack_from("<H", data, 30)[0]
old = "Workbook\0".encode("utf-16-le")
renamed = 0
# Directory entries are 128 bytes each, sectors follow the 512-byte header.
for at in range(512, len(data) - 128 + 1, 128):
    if (at - 512) % sector % 128 == 0 and data[at:at + len(old)] == old and \
            struct.unpack_from("<H", data, at + 64)[0] == len(old) and data[at + 66] == 2:
        data[at:at + len(old)] = "Notebook\0".encode("utf-16-le")
        renamed += 1
assert renamed == 1, renamed
path = os.path.join(here, "tabrin_no_workbook.xls")
open(path, "wb").write(bytes(data))
try:
    xlrd.open_workbook(path)
    raise SystemExit("xlrd reads a workbook in it")
except xlrd.XLRDError as e:
    assert "Can't find workbook in OLE2 compound document" in str(e), e
print("wrote", path)
