#!/bin/sh
# Writes the images of examples/rastin_images.orvik. From a 4 x 3 grey ramp,
# with netpbm and libtiff: ramp.tif, an LZW TIFF with the horizontal
# predictor, and ramp.ras, a byte-encoded Sun raster file; with Pillow:
# palette.tif, a 5 x 4 palette image, and bilevel.tif, a 10 x 3 bilevel image
# (Pillow writes it without BitsPerSample); and two files cut short:
# ramp-cut.tif inside its directory and ramp-cut.ras inside its rows. Run
# once; the outputs are committed.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'P2\n4 3\n255\n0 10 20 30\n40 50 60 70\n200 210 220 255\n' > "$work/ramp.pgm"
pnmtotiff -minisblack "$work/ramp.pgm" > "$work/ramp.tif"
tiffcp -c lzw:2 -r 2 "$work/ramp.tif" ramp.tif
tiffset -u DocumentName ramp.tif
pnmtorast -rle "$work/ramp.pgm" > ramp.ras
/usr/bin/python3 - <<'PY'
from PIL import Image
# Pixel i holds 3 i; palette entry k is (k, 255 - k, 2 k mod 256).
palette = Image.new("P", (5, 4))
palette.putpalette([v for k in range(256) for v in (k, 255 - k, 2 * k % 256)])
palette.putdata([3 * i for i in range(20)])
palette.save("palette.tif")
# Pixel (x, y) set where x + y is a multiple of 3.
bilevel = Image.new("1", (10, 3))
bilevel.putdata([255 if (x + y) % 3 == 0 else 0 for y in range(3) for x in range(10)])
bilevel.save("bilevel.tif")
PY
# The directory of ramp.tif starts at byte 280: 300 bytes hold only its
# entry count and the first entry. ramp.ras ends inside its last row.
head -c 300 ramp.tif > ramp-cut.tif
head -c 805 ramp.ras > ramp-cut.ras
