#!/bin/sh
# Makes the image the test host serves (ImageMagick).
convert -size 16x8 gradient:red-blue -strip page.png
