#!/usr/bin/python3
"""Draws the executable's icon, resources/SkarnLauncher.ico.

Usage: /usr/bin/python3 resources/generate/make_icon.py [--preview DIR]

The same dusk as the installer window, reduced to a tile: a gold sun setting
into the valley between two dark peaks, under a warm glow, held by a gold frame
line with the jewel of the window panels at its top. Each size is drawn at its
own resolution (distance fields, no scaling), so the small sizes stay crisp;
below 32 pixels the details that would only blur (ridge light, mist, jewel)
are left out. Sizes up to 64 are stored as 32-bit bitmaps with their mask, the
256-pixel image as PNG, the form every Windows shell reads.
"""

import argparse
import io
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import raster  # noqa: E402
from make_images import GOLD, GOLD_DEEP, GOLD_EDGE, GOLD_LIGHT, GOLD_LINE, INK_BOTTOM, INK_TOP  # noqa: E402
from raster import Canvas, coverage, smoothstep, stroke  # noqa: E402

RESOURCES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(RESOURCES, "SkarnLauncher.ico")
SIZES = [16, 20, 24, 32, 40, 48, 64, 256]

# The skyline in fractions of the tile: left edge, left peak, the valley the
# sun sets into, right peak, right edge.
RIDGE = [(-0.05, 0.74), (0.27, 0.44), (0.50, 0.70), (0.74, 0.40), (1.05, 0.72)]
SUN = (0.5, 0.60, 0.17)


def ridge_height(xs, points):
    return np.interp(xs, [x for x, _ in points], [y for _, y in points])


def draw_icon(size):
    c = Canvas(size, size)
    small = size < 32
    # A transparent margin of a pixel per 32, so the tile does not touch its neighbours.
    margin = float(size // 32)
    left, top, right, bottom = margin, margin, size - margin, size - margin
    span = right - left
    radius = max(2.0, span * 0.16)
    tile = raster.rounded_box(c.xs, c.ys, left, top, right, bottom, radius)
    inside = coverage(tile)

    # Sky: ink at the top warming towards the horizon, with the sun's glow.
    t = np.clip((c.ys - top) / span, 0.0, 1.0)
    sky = raster.lerp_colour([(0.0, (20, 18, 19)), (0.45, (52, 40, 30)), (0.7, (118, 86, 48)),
                              (1.0, (118, 86, 48))], t)
    c.paint(inside, sky)
    sun_x, sun_y, sun_r = left + SUN[0] * span, top + SUN[1] * span, SUN[2] * span
    glow = np.exp(-((np.hypot(c.xs - sun_x, (c.ys - sun_y) / 0.8)) / (span * 0.42)) ** 2)
    c.paint_add(glow * inside, (190, 130, 60), 0.55)

    # The sun: pale gold at the top, deeper at the horizon.
    sun = raster.circle(c.xs, c.ys, sun_x, sun_y, sun_r)
    sun_t = np.clip((c.ys - (sun_y - sun_r)) / (2.0 * sun_r), 0.0, 1.0)
    c.paint(coverage(sun) * inside, raster.lerp_colour([(0.0, GOLD_LIGHT), (1.0, GOLD)], sun_t))

    # The two peaks, in front of the sun; their crests catch its light.
    points = [(left + x * span, top + y * span) for x, y in RIDGE]
    line = raster.polyline(c.xs, c.ys, points)
    below = c.ys > ridge_height(c.xs, points)
    land = np.where(below, -line, line)
    fall = np.clip((c.ys - (top + 0.4 * span)) / (0.6 * span), 0.0, 1.0)
    rock = raster.lerp_colour([(0.0, (70, 54, 38)), (0.5, INK_TOP), (1.0, INK_BOTTOM)], fall)
    c.paint(coverage(land) * inside, rock)
    rim_width = max(1.0, span / 80.0)
    near_sun = np.exp(-((c.xs - sun_x) / (span * 0.35)) ** 2)
    rim = coverage(stroke(land + rim_width / 2.0, rim_width)) * inside
    c.paint(rim, GOLD, 0.55 + 0.45 * near_sun if not small else 0.85)
    if not small:
        # Mist in the valley in front of the peaks.
        mist = np.exp(-((c.ys - (top + 0.80 * span)) / (span * 0.07)) ** 2)
        c.paint(mist * coverage(land) * inside, (118, 88, 56), 0.30)

    # The frame: a gold line just inside the tile's edge, darker at the bottom.
    frame_width = max(1.0, span / 48.0)
    inset = 0.5 if small else max(1.0, span / 40.0)
    frame = coverage(stroke(tile + inset + frame_width / 2.0, frame_width))
    shade = 0.75 + 0.25 * smoothstep(bottom, top, c.ys)
    c.paint(frame * shade, GOLD_LINE if not small else GOLD, 0.95)
    c.paint(coverage(stroke(tile + 0.5, 1.0)), GOLD_EDGE, 0.9)
    if not small:
        # The jewel set on the frame at the top, as on the window panels.
        jewel_y = top + inset + frame_width / 2.0
        c.paint(coverage(raster.diamond(c.xs, c.ys, (left + right) / 2.0, jewel_y, span * 0.075, span * 0.05)),
                GOLD_LINE)
        c.paint(coverage(raster.diamond(c.xs, c.ys, (left + right) / 2.0, jewel_y, span * 0.033, span * 0.022)),
                GOLD_LIGHT, 0.9)
    return c


def bitmap_entry(image):
    """A 32-bit icon bitmap: header (twice the height, for colour and mask),
    bottom-up BGRA rows, then the 1-bit mask (set where fully transparent)."""
    width, height = image.size
    rgba = np.asarray(image, dtype=np.uint8)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    bgra = rgba[::-1, :, [2, 1, 0, 3]].tobytes()
    mask_row_bytes = ((width + 31) // 32) * 4
    transparent = rgba[::-1, :, 3] == 0
    mask = bytearray()
    for row in transparent:
        bits = np.packbits(row.astype(np.uint8))
        mask += bits.tobytes() + bytes(mask_row_bytes - len(bits))
    return header + bgra + bytes(mask)


def png_entry(image):
    buffer = io.BytesIO()
    image.save(buffer, format="PNG", optimize=True, compress_level=9)
    return buffer.getvalue()


def ico_bytes(images):
    entries = [(size, png_entry(image) if size >= 256 else bitmap_entry(image)) for size, image in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for size, data in entries:
        dimension = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in entries:
        out += data
    return bytes(out)


def render_all():
    images = []
    for size in SIZES:
        image = draw_icon(size).to_image(dither=size >= 64)
        if image.size != (size, size):
            raise SystemExit(f"icon: drew {image.size} for {size}")
        images.append((size, image))
    return images


def write_preview(images, directory):
    """Every size at 1:1 over a dark and a light desktop, and the sizes up to 64
    magnified four times."""
    from PIL import Image
    os.makedirs(directory, exist_ok=True)
    row = sum(size for size, _ in images) + 16 * (len(images) + 1)
    zoomed = sum(size * 4 for size, _ in images if size <= 64) + 16 * (len(images) + 1)
    sheet = Image.new("RGBA", (max(row, zoomed), 2 * 288 + 4 * 64 + 32), (236, 236, 236, 255))
    sheet.alpha_composite(Image.new("RGBA", (sheet.size[0], 288), (40, 44, 52, 255)), (0, 0))
    for top in (16, 304):
        x = 16
        for size, image in images:
            sheet.alpha_composite(image, (x, top + 256 - size))
            x += size + 16
    x = 16
    for size, image in images:
        if size <= 64:
            sheet.alpha_composite(image.resize((size * 4, size * 4), Image.NEAREST), (x, 2 * 288 + 16))
            x += size * 4 + 16
    sheet.save(os.path.join(directory, "icon.png"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also write a sheet of every size to DIR")
    args = parser.parse_args()
    images = render_all()
    with open(OUTPUT, "wb") as handle:
        handle.write(ico_bytes(images))
    print(f"SkarnLauncher.ico {', '.join(str(size) for size in SIZES)} {os.path.getsize(OUTPUT)} bytes")
    if args.preview:
        write_preview(images, args.preview)


if __name__ == "__main__":
    main()
