#!/usr/bin/python3
"""What an independent reader takes from each file: python3-xlrd for
workbooks, sox for WAVE files, scipy.io for MAT-files and Pillow for TIFF and
Sun raster images. Usage: independent_readers.py KIND FILE...; for each file
it prints "FILE name", then per array "ARRAY key count" and one value a
line (a text with its backslashes and line ends escaped), then "END"; or
"FAILED reason" when the reader refuses the file."""
import math
import os
import subprocess
import sys
import warnings

warnings.simplefilter("ignore")


def text(value):
    return str(value).replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")


def number(value):
    value = float(value)
    if math.isnan(value):
        return "nan"
    return "%.17g" % value


def letters(column):
    return chr(65 + column) if column < 26 else chr(64 + column // 26) + chr(65 + column % 26)


def workbook(path):
    import xlrd
    with open(os.devnull, "w") as quiet:
        sheet = xlrd.open_workbook(path, logfile=quiet, on_demand=False).sheet_by_index(0)
    arrays = {}
    for c in range(sheet.ncols):
        values = []
        for r in range(sheet.nrows):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                values.append("%.15g" % cell.value)
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                # Texts reach the host in the Windows code page, '?' for a
                # character it cannot hold.
                values.append(cell.value.encode("cp1252", "replace").decode("latin-1"))
            else:
                values.append("")
        arrays[letters(c)] = [text(v) for v in values]
    return arrays


def sound(path):
    # The file's own sample size: 8-bit samples as the signed numbers they
    # stand for, as Sonel gives them.
    bits = subprocess.run(["soxi", "-V0", "-b", path], capture_output=True, text=True)
    width = 1 if bits.stdout.strip() == "8" else 2
    out = subprocess.run(["sox", "-V0", path, "-t", "s8" if width == 1 else "s16", "-"], capture_output=True)
    if out.returncode != 0 or bits.returncode != 0:
        raise ValueError("sox refuses it")
    data = out.stdout
    return {"samples": [str(int.from_bytes(data[i:i + width], "little", signed=True))
                        for i in range(0, len(data) - width + 1, width)]}


def matrices(path):
    import scipy.io
    arrays = {}
    for name, value in scipy.io.loadmat(path).items():
        if name.startswith("__"):
            continue
        # A 1 x 1 matrix is a numeric variable for Marvo, not a wave.
        if value.dtype.kind in "fiub" and value.size != 1:
            arrays[name] = [number(v) for v in value.flatten(order="F")]
    return arrays


def image(path):
    from PIL import Image
    with Image.open(path) as im:
        im.load()
        if im.mode in ("P", "1"):
            im = im.convert("L") if im.mode == "1" else im
        values = list(im.getdata())
    if values and isinstance(values[0], tuple):
        values = [v for pixel in values for v in pixel]
    return {"pixels": [number(v) for v in values]}


# Texts go out byte for byte, as the host holds them.
sys.stdout.reconfigure(encoding="latin-1")

READERS = {"tabrin": workbook, "sonel": sound, "marvo": matrices, "rastin": image}

for path in sys.argv[2:]:
    print("FILE " + os.path.basename(path))
    try:
        arrays = READERS[sys.argv[1]](path)
    except Exception as e:  # any refusal of the reader
        print("FAILED " + type(e).__name__)
        continue
    for key, values in sorted(arrays.items()):
        print("ARRAY %s %d" % (key, len(values)))
        for v in values:
            print(v)
    print("END")
