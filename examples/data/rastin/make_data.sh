#!/bin/sh
# Writes the images of examples/rastin_images.orvik from a 4 x 3 grey ramp
# with netpbm and libtiff: an LZW TIFF with the horizontal predictor and a
# byte-encoded Sun raster file. Run once; the outputs are committed.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'P2\n4 3\n255\n0 10 20 30\n40 50 60 70\n200 210 220 255\n' > "$work/ramp.pgm"
pnmtotiff -minisblack "$work/ramp.pgm" > "$work/ramp.tif"
tiffcp -c lzw:2 -r 2 "$work/ramp.tif" ramp.tif
tiffset -u DocumentName ramp.tif
pnmtorast -rle "$work/ramp.pgm" > ramp.ras
