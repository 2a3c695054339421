#!/usr/bin/python3
"""Draws every image resource of the installer into resources/.

Usage: /usr/bin/python3 resources/generate/make_images.py [--preview DIR]

All artwork is procedural (distance fields, hashed value noise, no random
state), so two runs write byte-identical PNGs. The sizes are the ones the
window layouts are drawn for; labels are never baked in, the widgets draw them.
With --preview, composed mock-ups of the windows are written to DIR as well.
"""

import argparse
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import raster  # noqa: E402
from raster import Canvas, coverage, smoothstep, stroke  # noqa: E402

RESOURCES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The palette: warm near-black surfaces and gold. The light text tints the
# windows use ((192, 186, 175), (207, 205, 198), (179, 165, 137)) read well on
# these, and the dark-brown button labels (85, 65, 46) on the gold faces.
INK_TOP = (31, 28, 25)
INK_BOTTOM = (15, 14, 13)
GOLD_LIGHT = (253, 238, 198)
GOLD = (230, 194, 126)
GOLD_DEEP = (184, 138, 72)
GOLD_EDGE = (122, 88, 46)
GOLD_LINE = (186, 150, 92)
BROWN = (85, 65, 46)
SILVER = (207, 205, 198)
STONE = (192, 186, 175)

# Visible panels inside the window images (the rest is drop shadow).
INSTALLER_MARGIN = (18, 40, 16, 24)
MSGBOX_MARGIN = (10, 10, 48, 46)


# ---------------------------------------------------------------- buttons

def gold_face(canvas, shape, top, bottom, stops):
    """Vertical colour ramp over the face of a button between rows top and bottom."""
    t = np.clip((canvas.ys - top) / (bottom - top), 0.0, 1.0)
    canvas.paint(coverage(shape), raster.lerp_colour(stops, t))


def framed_button(width, height, cut, stops, edge, inner_line, inner_opacity, sheen,
                  glow_opacity, ornaments, ring=None):
    margin = 3.0
    c = Canvas(width, height)
    left, top, right, bottom = margin, margin, width - margin, height - margin
    shape = raster.chamfered_box(c.xs, c.ys, left, top, right, bottom, cut)

    # A faint halo of the face colour, kept inside the image so it is never clipped.
    halo = raster.gaussian_blur(coverage(shape), 2.2)
    c.paint(halo, stops[len(stops) // 2][1], glow_opacity)

    gold_face(c, shape, top, bottom, stops)

    # Light falls from above: a soft sheen on the upper half of the face.
    upper = smoothstep(bottom * 0.62, top + 2.0, c.ys)
    c.paint_add(coverage(shape + 1.0) * upper, (255, 255, 255), sheen)

    if ring is not None:
        colour, ring_width = ring
        c.paint(coverage(stroke(shape + ring_width / 2.0 + 0.5, ring_width)), colour)

    # Bevel: bright line just inside the top edge, dark line along the bottom.
    bevel = coverage(stroke(shape + 1.5, 1.0))
    c.paint(bevel * smoothstep(height * 0.55, height * 0.2, c.ys), (255, 250, 232), 0.75)
    c.paint(bevel * smoothstep(height * 0.45, height * 0.85, c.ys), edge, 0.45)

    # Inner frame line echoing the outline.
    inset = raster.chamfered_box(c.xs, c.ys, left + 5, top + 5, right - 5, bottom - 5, max(cut - 3, 2))
    c.paint(coverage(stroke(inset, 1.0)), inner_line, inner_opacity)

    c.paint(coverage(stroke(shape + 0.5, 1.0)), edge, 0.95)

    if ornaments:
        for cx in (left + 17.0, right - 17.0):
            c.paint(coverage(raster.diamond(c.xs, c.ys, cx, height / 2.0, 4.5, 4.5)), BROWN, 0.55)
            for offset in (-9.0, 9.0):
                dot = raster.circle(c.xs, c.ys, cx + offset, height / 2.0, 1.3)
                c.paint(coverage(dot), BROWN, 0.35)
    return c


def primary_button(width, height):
    stops = [(0.0, GOLD_LIGHT), (0.48, (236, 203, 140)), (0.52, (226, 188, 118)), (1.0, GOLD_DEEP)]
    return framed_button(width, height, 10.0, stops, GOLD_EDGE, BROWN, 0.28, 0.10, 0.35, True)


def secondary_outlined_button(width, height):
    # The quieter of the two: a pale parchment face held by a gold ring, so the
    # same dark label stays legible while the solid gold button leads the eye.
    stops = [(0.0, (232, 226, 212)), (1.0, (184, 174, 156))]
    return framed_button(width, height, 10.0, stops, GOLD_EDGE, GOLD_DEEP, 0.55, 0.06, 0.22, True,
                         ring=(GOLD, 2.0))


def small_button(width, height):
    stops = [(0.0, (242, 228, 196)), (1.0, (204, 176, 126))]
    return framed_button(width, height, 6.0, stops, GOLD_EDGE, BROWN, 0.0, 0.08, 0.25, False)


# ---------------------------------------------------------------- icons

def caption_close():
    c = Canvas(20, 20)
    cross = np.minimum(raster.segment(c.xs, c.ys, 5.0, 5.0, 15.0, 15.0),
                       raster.segment(c.xs, c.ys, 15.0, 5.0, 5.0, 15.0))
    c.paint(coverage(cross - 0.8), SILVER)
    return c


def caption_minimise():
    c = Canvas(20, 20)
    bar = raster.segment(c.xs, c.ys, 4.5, 10.5, 15.5, 10.5)
    c.paint(coverage(bar - 0.8), SILVER)
    return c


def check_box(ticked):
    c = Canvas(44, 40)
    cx, cy, half = 22.0, 20.0, 9.0
    box = raster.rounded_box(c.xs, c.ys, cx - half, cy - half, cx + half, cy + half, 2.5)
    if ticked:
        t = np.clip((c.ys - (cy - half)) / (2 * half), 0.0, 1.0)
        c.paint(coverage(box), raster.lerp_colour([(0.0, GOLD_LIGHT), (1.0, GOLD_DEEP)], t))
        c.paint(coverage(stroke(box + 0.5, 1.0)), GOLD_EDGE, 0.9)
        tick = raster.polyline(c.xs, c.ys, [(cx - 4.6, cy + 0.2), (cx - 1.4, cy + 3.6), (cx + 4.8, cy - 3.6)])
        c.paint(coverage(tick - 1.05), BROWN)
    else:
        c.paint(coverage(box), (12, 11, 10), 0.55)
        c.paint(coverage(stroke(box + 0.6, 1.2)), STONE, 0.85)
    return c


def shelve(pointing_up):
    c = Canvas(36, 36)
    ring = raster.circle(c.xs, c.ys, 18.0, 18.0, 11.0)
    c.paint(coverage(ring), (12, 11, 10), 0.45)
    c.paint(coverage(stroke(ring, 1.2)), STONE, 0.8)
    direction = -1.0 if pointing_up else 1.0
    tip = 18.0 + direction * 2.6
    wing = 18.0 - direction * 2.4
    chevron = raster.polyline(c.xs, c.ys, [(13.4, wing), (18.0, tip), (22.6, wing)])
    c.paint(coverage(chevron - 0.9), GOLD if pointing_up else STONE)
    return c


def title_ornament():
    # Drawn for the right-hand side of a title: the jewel sits next to the text
    # and the line thins out away from it. The left copy is the mirror image.
    c = Canvas(180, 8)
    line = raster.segment(c.xs, c.ys, 14.0, 4.0, 176.0, 4.0)
    fade = smoothstep(178.0, 40.0, c.xs)
    # Two rows thick, so that it sits crisply on the image's middle line.
    c.paint(coverage(line - 1.0) * fade, GOLD_LINE, 0.7)
    c.paint(coverage(raster.diamond(c.xs, c.ys, 7.0, 4.0, 5.5, 3.5)), GOLD_LINE)
    c.paint(coverage(raster.diamond(c.xs, c.ys, 7.0, 4.0, 2.2, 1.4)), GOLD_LIGHT, 0.9)
    c.paint(coverage(raster.circle(c.xs, c.ys, 18.5, 4.0, 1.4)), GOLD_LINE)
    return c


# ---------------------------------------------------------------- progress bar

# The track occupies rows 3..9 of the 16-row bar, so that in the installer
# window (bar at y 422, panel bottom at y 434) it ends above the frame, and
# columns 12..644, which put its ends 16 pixels inside the panel once the
# 660-pixel image is stretched over the 716-pixel bar.
TRACK_LEFT, TRACK_RIGHT, TRACK_TOP, TRACK_BOTTOM = 12.0, 644.0, 3.0, 9.0


def progress_track():
    c = Canvas(660, 16)
    track = raster.rounded_box(c.xs, c.ys, TRACK_LEFT, TRACK_TOP, TRACK_RIGHT, TRACK_BOTTOM, 3.0)
    c.paint(coverage(track), (6, 6, 5), 0.75)
    c.paint(coverage(stroke(track + 0.5, 1.0)), GOLD_LINE, 0.35)
    return c


def progress_fill():
    c = Canvas(660, 16)
    bar = raster.rounded_box(c.xs, c.ys, TRACK_LEFT, TRACK_TOP, TRACK_RIGHT, TRACK_BOTTOM, 3.0)
    # Warmer and brighter towards the leading end; bright core along the middle.
    along = np.clip((c.xs - TRACK_LEFT) / (TRACK_RIGHT - TRACK_LEFT), 0.0, 1.0)
    base = raster.lerp_colour([(0.0, (150, 108, 52)), (1.0, (222, 178, 102))], along)
    across = np.clip((c.ys - TRACK_TOP) / (TRACK_BOTTOM - TRACK_TOP), 0.0, 1.0)
    core = np.exp(-((across - 0.4) / 0.28) ** 2)
    colour = base + (np.array(GOLD_LIGHT) - base) * (core * 0.7)[..., None]
    # Same outline as the track: at 100 % the fill covers it exactly.
    c.paint(coverage(bar), colour)
    return c


def progress_glow():
    # The fill ends at column 32 of this sprite (the sprite's centre sits 10
    # pixels behind the fill's end) and the track's middle is at row 18.
    c = Canvas(44, 40)
    head_x, head_y = 31.5, 18.0
    dx, dy = c.xs - head_x, c.ys - head_y
    # Soft halo trailing behind the head, a thin horizontal flare, a hot core.
    halo = np.exp(-(((dx / np.where(dx < 0, 18.0, 8.0)) ** 2) + (dy / 6.5) ** 2))
    c.paint(halo, (240, 190, 104), 0.7)
    flare = np.exp(-((dx / np.where(dx < 0, 20.0, 11.0)) ** 2 + (dy / 1.2) ** 2))
    c.paint(flare, (255, 236, 190), 0.85)
    core = np.exp(-((dx / 2.8) ** 2 + (dy / 2.6) ** 2))
    c.paint(core, (255, 252, 240), 1.0)
    # Nothing may reach the sprite's border, or its square would show.
    edge = raster.smoothstep(0.0, 4.0, np.minimum(np.minimum(c.xs, 44.0 - c.xs), np.minimum(c.ys, 40.0 - c.ys)))
    c.alpha *= edge
    c.rgb *= edge[..., None]
    return c


# ---------------------------------------------------------------- window backgrounds

def drop_shadow(canvas, panel, offset, sigma, opacity):
    shifted = raster.rounded_box(canvas.xs - offset[0], canvas.ys - offset[1], *panel)
    shadow = raster.gaussian_blur(coverage(shifted), sigma)
    canvas.paint(shadow, (0, 0, 0), opacity)


def crest(canvas, x, y):
    """Jewel set on the frame line at the top of a panel."""
    canvas.paint(coverage(raster.diamond(canvas.xs, canvas.ys, x, y, 6.0, 4.0)), GOLD_LINE)
    canvas.paint(coverage(raster.diamond(canvas.xs, canvas.ys, x, y, 2.6, 1.7)), GOLD_LIGHT, 0.9)


def panel_frame(canvas, panel, radius):
    left, top, right, bottom = panel
    outline = raster.rounded_box(canvas.xs, canvas.ys, left, top, right, bottom, radius)
    glint = 0.55 + 0.45 * smoothstep(top + 160.0, top, canvas.ys)
    canvas.paint(coverage(stroke(outline + 0.5, 1.0)) * glint, GOLD_LINE, 0.95)
    inner = raster.rounded_box(canvas.xs, canvas.ys, left + 4, top + 4, right - 4, bottom - 4, max(radius - 3, 1))
    canvas.paint(coverage(stroke(inner, 1.0)), GOLD_LINE, 0.12)


def hairline(canvas, y, x0, x1, opacity):
    centre = (x0 + x1) / 2.0
    fade = smoothstep((x1 - x0) / 2.0, (x1 - x0) * 0.2, np.abs(canvas.xs - centre))
    line = coverage(np.abs(canvas.ys - y) - 0.5)
    canvas.paint(line * fade, GOLD_LINE, opacity)
    gem = raster.diamond(canvas.xs, canvas.ys, centre, y, 4.0, 3.0)
    canvas.paint(coverage(gem), GOLD_LINE, min(1.0, opacity * 2.2))


def landscape(canvas, panel, horizon, sun):
    """Dusk over layered ridges, fading into the panel's ink below `horizon`."""
    left, top, right, bottom = panel
    xs, ys = canvas.xs, canvas.ys
    sky_t = np.clip((ys - top) / (horizon - top), 0.0, 1.0)
    sky = raster.lerp_colour([(0.0, (18, 17, 19)), (0.55, (40, 32, 27)), (0.85, (92, 66, 38)),
                              (1.0, (118, 86, 48))], sky_t)
    inside = coverage(raster.rounded_box(xs, ys, *panel, 10.0))
    canvas.paint(inside, sky)

    sun_x, sun_y = sun
    distance = np.hypot((xs - sun_x) / 1.0, (ys - sun_y) / 0.8)
    canvas.paint_add(np.exp(-(distance / 170.0) ** 2) * inside, (150, 104, 50), 0.55)
    canvas.paint_add(np.exp(-(distance / 60.0) ** 2) * inside, (255, 214, 140), 0.35)
    disc = raster.circle(xs, ys, sun_x, sun_y, 24.0)
    canvas.paint(coverage(disc, 2.0) * inside, (255, 226, 168), 0.42)

    # Faint high cloud bands drifting across the glow.
    cloud = raster.fbm_2d(xs / 140.0, ys / 18.0, seed=11)
    bands = smoothstep(0.55, 0.8, cloud) * smoothstep(top, top + 60.0, ys) * smoothstep(horizon, horizon - 90.0, ys)
    canvas.paint(bands * inside, (150, 112, 70), 0.22)

    # Gold motes in the air: placed by hash, no random state.
    motes = np.zeros(xs.shape)
    for index in range(46):
        mx = left + 20 + raster.hash01(index, 1, 7) * (right - left - 40)
        my = top + 50 + raster.hash01(index, 2, 7) * (horizon - top - 40)
        size = 0.6 + raster.hash01(index, 3, 7) * 1.3
        brightness = 0.25 + raster.hash01(index, 4, 7) * 0.6
        motes = np.maximum(motes, brightness * np.exp(-((xs - mx) ** 2 + (ys - my) ** 2) / (size * size)))
    canvas.paint(motes * inside, (255, 222, 160))

    # Far to near: each range darker, lower and less lit by the glow; the
    # ranges rise towards the sides and open a valley under the sun.
    layers = [
        # baseline, amplitude, wavelength, seed, colour, rim-light opacity
        (horizon - 78.0, 58.0, 120.0, 3, (88, 66, 44), 0.75),
        (horizon - 48.0, 54.0, 95.0, 5, (58, 45, 34), 0.42),
        (horizon - 16.0, 44.0, 80.0, 9, (36, 31, 26), 0.24),
        (horizon + 20.0, 28.0, 70.0, 13, INK_TOP, 0.0),
    ]
    column = xs[0]
    half_width = (right - left) / 2.0
    warmth = np.exp(-((column - sun_x) / 230.0) ** 2)
    for baseline, amplitude, wavelength, seed, colour, rim in layers:
        peaks = ridged_profile(column / wavelength, seed)
        ridge = baseline - amplitude * (peaks - 0.45) * 1.5
        ridge = ridge + 30.0 * warmth - 34.0 * ((column - sun_x) / half_width) ** 2
        depth = ys - ridge[None, :]
        land = coverage(-depth) * inside
        lit = np.asarray(colour, dtype=np.float64) * (1.0 + 0.35 * warmth[:, None])
        top_colour = np.clip(lit, 0.0, 255.0)[None, :, :]
        # Shade by height above the range's foot, not below its crest, so that
        # steep crests do not drag vertical streaks down the slopes.
        fall = np.clip((ys - (baseline - amplitude * 0.6)) / 120.0, 0.0, 1.0)[..., None]
        shade = top_colour + (np.array(INK_TOP, dtype=np.float64) - top_colour) * fall
        canvas.paint(land, shade)
        if rim > 0.0:
            edge = coverage(np.abs(depth - 0.8) - 0.6) * inside
            glow_along = np.exp(-((column - sun_x) / 170.0) ** 2)[None, :]
            canvas.paint(edge * (0.15 + 0.85 * glow_along), (246, 198, 120), rim)
            # Mist lying in the valley in front of this range separates it from the next.
            mist = np.exp(-((ys - (baseline + 14.0)) / 16.0) ** 2) * (0.35 + 0.65 * warmth[None, :])
            canvas.paint(mist * inside, (118, 88, 56), 0.30)

    # Below the horizon the panel is plain ink, where the widgets sit.
    # The ramp ignores the panel's height, so the collapsed and the expanded
    # window look the same wherever both show the panel.
    body_t = np.clip((ys - horizon) / 170.0, 0.0, 1.0)
    body = raster.lerp_colour([(0.0, INK_TOP), (1.0, INK_BOTTOM)], body_t)
    canvas.paint(inside * smoothstep(horizon + 10.0, horizon + 60.0, ys), body)

    # Darken the top edge a little so the caption buttons stand out.
    canvas.paint(smoothstep(top + 70.0, top, ys) * inside, (10, 9, 9), 0.35)


def ridged_profile(x, seed, octaves=4):
    """Mountain silhouette in [0, 1]: folded noise gives sharp crests and soft valleys."""
    total, amplitude, frequency, norm = 0.0, 1.0, 1.0, 0.0
    for octave in range(octaves):
        n = raster.value_noise_1d(x * frequency, seed + octave * 17)
        crest = 1.0 - np.abs(2.0 * n - 1.0)
        total = total + amplitude * crest * crest
        norm += amplitude
        amplitude *= 0.42
        frequency *= 2.0
    return total / norm


def installer_background(height, expanded):
    width = 752
    left, top = INSTALLER_MARGIN[0], INSTALLER_MARGIN[1]
    right, bottom = width - INSTALLER_MARGIN[2], height - INSTALLER_MARGIN[3]
    panel = (left, top, right, bottom)
    c = Canvas(width, height)
    drop_shadow(c, (*panel, 10.0), (0.0, 4.0), 6.0, 0.75)
    landscape(c, panel, horizon=262.0, sun=((left + right) / 2.0, 196.0))

    if expanded:
        # The custom-install section: a recessed tray under a jewelled rule.
        tray = raster.rounded_box(c.xs, c.ys, 32.0, 414.0, 722.0, 554.0, 6.0)
        c.paint(coverage(tray), (8, 8, 7), 0.35)
        c.paint(coverage(stroke(tray + 0.5, 1.0)), GOLD_LINE, 0.14)
        hairline(c, 408.5, 60.0, 694.0, 0.30)

    panel_frame(c, panel, 10.0)
    # The corners stay plain: the close button's hover square and the
    # progress bar reach into them.
    crest(c, (left + right) / 2.0, top + 0.5)
    return c


def message_box_background():
    width, height = 648, 340
    left, top = MSGBOX_MARGIN[0], MSGBOX_MARGIN[1]
    right, bottom = width - MSGBOX_MARGIN[2], height - MSGBOX_MARGIN[3]
    panel = (left, top, right, bottom)
    c = Canvas(width, height)
    drop_shadow(c, (*panel, 8.0), (14.0, 16.0), 9.0, 0.7)
    inside = coverage(raster.rounded_box(c.xs, c.ys, *panel, 8.0))
    t = np.clip((c.ys - top) / (bottom - top), 0.0, 1.0)
    c.paint(inside, raster.lerp_colour([(0.0, (34, 30, 27)), (1.0, INK_BOTTOM)], t))
    # Warm light behind the title, which is centred at (306, 54).
    glow = np.exp(-(((c.xs - 306.0) / 210.0) ** 2 + ((c.ys - 50.0) / 46.0) ** 2))
    c.paint_add(glow * inside, (120, 88, 48), 0.35)
    # Slow mottling, like worn lacquer.
    mottle = raster.fbm_2d(c.xs / 90.0, c.ys / 60.0, seed=21) - 0.5
    c.paint_add(np.clip(mottle, 0.0, None) * inside, (60, 46, 30), 0.35)
    panel_frame(c, panel, 8.0)
    crest(c, (left + right) / 2.0, top + 0.5)
    return c


# ---------------------------------------------------------------- all of it

IMAGES = [
    ("INSTALLER_BG", (752, 458), lambda: installer_background(458, False), True),
    ("INSTALLER_BG_L", (752, 588), lambda: installer_background(588, True), True),
    ("MSGBOX_BG", (648, 340), message_box_background, True),
    ("TITLEDEC", (180, 8), title_ornament, False),
    ("BTN1ST", (292, 64), lambda: primary_button(292, 64), False),
    ("BTN2ND_WS", (236, 64), lambda: secondary_outlined_button(236, 64), False),
    ("BTN2ND_OS", (236, 64), lambda: primary_button(236, 64), False),
    ("BTN3RD", (120, 44), lambda: small_button(120, 44), False),
    ("WIN_CLOSE", (20, 20), caption_close, False),
    ("WIN_MIN", (20, 20), caption_minimise, False),
    ("PROGRESS_BG", (660, 16), progress_track, False),
    ("PROGRESS_FG", (660, 16), progress_fill, False),
    ("PROGRESS_EFF", (44, 40), progress_glow, False),
    ("CHECK", (44, 40), lambda: check_box(False), False),
    ("CHECK_SEL", (44, 40), lambda: check_box(True), False),
    ("SHELVE_UP", (36, 36), lambda: shelve(True), False),
    ("SHELVE_DOWN", (36, 36), lambda: shelve(False), False),
]


def render_all():
    images = {}
    for name, size, draw, dither in IMAGES:
        image = draw().to_image(dither=dither)
        if image.size != size:
            raise SystemExit(f"{name}: drew {image.size}, the layouts need {size}")
        images[name] = image
    return images


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also write window mock-ups here")
    args = parser.parse_args()
    images = render_all()
    for name, image in images.items():
        path = os.path.join(RESOURCES, name + ".png")
        raster.save_png(image, path)
        kinds = [kind for kind, _ in raster.png_chunks(path)]
        if kinds != ["IHDR"] + ["IDAT"] * (len(kinds) - 2) + ["IEND"]:
            raise SystemExit(f"{path}: unexpected chunks {kinds}")
        print(f"{name}.png {image.size[0]}x{image.size[1]} {os.path.getsize(path)} bytes")
    if args.preview:
        import preview
        preview.write_all(images, args.preview)


if __name__ == "__main__":
    main()
