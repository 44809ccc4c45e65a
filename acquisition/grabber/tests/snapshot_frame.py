# Reads a snapshot of the grabber window with Pillow and compares its
# top-left corner with a grey picture of WIDTH x HEIGHT bytes (rows from the
# top). Prints the snapshot's size, the number of pixels that differ from
# the picture, and the colour of the bottom-right pixel.
# Usage: snapshot_frame.py SNAPSHOT.png PICTURE.gray WIDTH HEIGHT
import sys
from PIL import Image

snapshot = Image.open(sys.argv[1]).convert("RGB")
width, height = int(sys.argv[3]), int(sys.argv[4])
with open(sys.argv[2], "rb") as f:
    picture = f.read()
differing = 0
for y in range(height):
    for x in range(width):
        grey = picture[y * width + x]
        if snapshot.getpixel((x, y)) != (grey, grey, grey):
            differing += 1
print(*snapshot.size)
print(differing)
print(*snapshot.getpixel((snapshot.size[0] - 1, snapshot.size[1] - 1)))
