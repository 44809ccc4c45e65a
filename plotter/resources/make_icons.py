#!/usr/bin/python3
"""Draws the plot panel's icons and the clear alert's picture with Pillow.

The panel's expand/collapse toggle shows icon 1100 while the panel is open
(an arrow that pushes the panel away to the right), icon 1102 while it is
closed (an arrow that pulls it back) and icon 1101 while the state changes.
The clear alert (dialog 1106) shows bitmap 107, a warning sign. The Axes
Labels dialog (1124) pictures an axis with a tick mark under each row of
label positions: bitmap 1200, a black line 50 pixels long and 1 high, and
bitmap 1201, a black tick 1 pixel wide and 5 high.

Icons are 32 x 32 palette images written as BMP-format icon entries (with
their AND mask), which every resource compiler takes. Run from this folder:

    /usr/bin/python3 make_icons.py
"""
from PIL import Image, ImageDraw

SIZE = 32
FACE = (192, 192, 192)
SHADOW = (128, 128, 128)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)


def button_face():
    image = Image.new("RGB", (SIZE, SIZE), FACE)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, SIZE - 1, SIZE - 1], outline=BLACK)
    draw.line([(1, SIZE - 2), (SIZE - 2, SIZE - 2), (SIZE - 2, 1)], fill=SHADOW, width=1)
    draw.line([(1, 1), (SIZE - 3, 1)], fill=WHITE)
    draw.line([(1, 1), (1, SIZE - 3)], fill=WHITE)
    return image, draw


def arrow(pointing_right):
    image, draw = button_face()
    # A bar for the panel's edge and a triangle towards or away from it.
    if pointing_right:
        draw.rectangle([23, 7, 25, 24], fill=BLACK)
        draw.polygon([(8, 8), (19, 15), (8, 23)], fill=BLACK)
    else:
        draw.rectangle([6, 7, 8, 24], fill=BLACK)
        draw.polygon([(23, 8), (12, 15), (23, 23)], fill=BLACK)
    return image


def changing():
    image, draw = button_face()
    draw.rectangle([2, 2, SIZE - 3, SIZE - 3], fill=SHADOW)
    draw.rectangle([10, 10, 21, 21], outline=BLACK, width=2)
    return image


def save_icon(image, name):
    image.convert("P", palette=Image.Palette.ADAPTIVE, colors=16).save(
        name, format="ICO", sizes=[(SIZE, SIZE)], bitmap_format="bmp")


def warning_sign():
    image = Image.new("RGB", (SIZE, SIZE), WHITE)
    draw = ImageDraw.Draw(image)
    draw.polygon([(15, 2), (29, 28), (2, 28)], fill=(255, 204, 0), outline=BLACK)
    draw.rectangle([14, 10, 16, 20], fill=BLACK)
    draw.rectangle([14, 23, 16, 25], fill=BLACK)
    return image


def black_bar(width, height):
    return Image.new("1", (width, height), 0)


if __name__ == "__main__":
    save_icon(arrow(True), "panel_collapse.ico")
    save_icon(changing(), "panel_changing.ico")
    save_icon(arrow(False), "panel_expand.ico")
    warning_sign().convert("P", palette=Image.Palette.ADAPTIVE, colors=16).save("clear_alert.bmp")
    black_bar(50, 1).save("axis_line.bmp")
    black_bar(1, 5).save("axis_tick.bmp")
