#!/bin/sh
# Writes the images of examples/rastin_images.orvik. From a 4 x 3 grey ramp,
# with netpbm and libtiff: ramp.tif, an LZW TIFF with the horizontal
# predictor, and ramp.ras, a byte-encoded Sun raster file; with Pillow:
# palette.tif, a 5 x 4 palette image, and bilevel.tif, a 10 x 3 bilevel image
# (Pillow writes it without BitsPerSample); and two files cut short:
# ramp-cut.tif inside its directory and ramp-cut.ras inside its rows; with
# Pillow, tiffcp and tiffset: nosize.tif, the ramp without ImageWidth and
# ImageLength, and sizes.tif, two images whose second directory holds
# neither; with Pillow, ImageMagick and tiffcp: depth12.tif, the ramp, the
# ramp at 12 bits a sample and the 2 x 6 image; with ImageMagick: rgb.ras, a
# 2 x 2 colour image of the RGB type (3). Run once; the outputs are
# committed.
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
# ---- nosize.tif: the 4 x 3 ramp whose directory tiffset rewrites without
# its sizes (libtiff unsets ImageWidth and ImageLength together); sizes.tif:
# the ramp, then a 2 x 6 image of 100 to 111 rewritten so ----
/usr/bin/python3 - "$work" <<'PY'
import sys
from PIL import Image
ramp = Image.new("L", (4, 3))
ramp.putdata([0, 10, 20, 30, 40, 50, 60, 70, 200, 210, 220, 255])
ramp.save(sys.argv[1] + "/first.tif")
tall = Image.new("L", (2, 6))
tall.putdata(list(range(100, 112)))
tall.save(sys.argv[1] + "/second.tif")
PY
tiffcp -c none "$work/first.tif" nosize.tif
tiffset -u ImageWidth nosize.tif
tiffcp -c none "$work/first.tif" "$work/second.tif" sizes.tif
tiffset -d 1 -u ImageWidth sizes.tif
if tiffdump nosize.tif | grep -q 'Image\(Width\|Length\)' ||
   tiffdump sizes.tif | sed -n '/^Directory 1/,$p' | grep -q 'Image\(Width\|Length\)'; then
    echo "nosize.tif or sizes.tif has sizes where it should have none" >&2
    exit 1
fi
# ---- depth12.tif: three images, the second 12 bits a sample (ImageMagick
# writes that depth, Pillow does not), joined by tiffcp ----
convert "$work/first.tif" -depth 12 -compress none "$work/twelve.tif"
tiffcp -c none "$work/first.tif" "$work/twelve.tif" "$work/second.tif" depth12.tif
[ "$(tiffdump depth12.tif | grep -c 'BitsPerSample (258) SHORT (3) 1<')" = 3 ] &&
[ "$(tiffdump depth12.tif | grep -c 'BitsPerSample (258) SHORT (3) 1<12>')" = 1 ] ||
    { echo "depth12.tif does not hold the second image at 12 bits" >&2; exit 1; }
# ---- rgb.ras: ImageMagick writes a true-colour image as type 3, its pixels
# red, green, blue in the file; ImageMagick reads them back the same ----
convert -size 2x2 xc:black -fill 'rgb(10,20,30)' -draw 'point 0,0' -fill 'rgb(40,50,60)' -draw 'point 1,0' \
    -fill 'rgb(70,80,90)' -draw 'point 0,1' -fill 'rgb(100,110,120)' -draw 'point 1,1' -type TrueColor sun:rgb.ras
[ "$(od -An -tx1 -j20 -N4 rgb.ras | tr -d ' ')" = 00000003 ] || { echo "rgb.ras is not of type 3" >&2; exit 1; }
[ "$(convert rgb.ras -depth 8 rgb:- | od -An -tu1 | tr -s ' ' | sed 's/^ //')" = \
  "10 20 30 40 50 60 70 80 90 100 110 120" ] || { echo "ImageMagick reads rgb.ras otherwise" >&2; exit 1; }
