"""Small anti-aliased raster toolkit for the installer artwork.

Shapes are signed distance fields sampled at pixel centres, so every edge is
anti-aliased without supersampling. Layers are composited in premultiplied
float RGBA and written out as straight-alpha 8-bit RGBA PNGs without any
metadata, so the same script always yields the same bytes.
"""

import math
import zlib

import numpy as np
from PIL import Image


def grid(width, height):
    """Pixel-centre coordinates (x, y) as float arrays of shape (height, width)."""
    ys, xs = np.mgrid[0:height, 0:width].astype(np.float64)
    return xs + 0.5, ys + 0.5


def coverage(distance, softness=1.0):
    """Area coverage of a pixel by the inside (negative side) of a distance field."""
    return np.clip(0.5 - distance / softness, 0.0, 1.0)


def rounded_box(xs, ys, left, top, right, bottom, radius):
    cx, cy = (left + right) / 2.0, (top + bottom) / 2.0
    hx, hy = (right - left) / 2.0, (bottom - top) / 2.0
    qx = np.abs(xs - cx) - hx + radius
    qy = np.abs(ys - cy) - hy + radius
    outside = np.hypot(np.maximum(qx, 0.0), np.maximum(qy, 0.0))
    inside = np.minimum(np.maximum(qx, qy), 0.0)
    return outside + inside - radius


def chamfered_box(xs, ys, left, top, right, bottom, cut):
    """Box whose four corners are cut off at 45 degrees, `cut` pixels along each side."""
    cx, cy = (left + right) / 2.0, (top + bottom) / 2.0
    hx, hy = (right - left) / 2.0, (bottom - top) / 2.0
    ax, ay = np.abs(xs - cx), np.abs(ys - cy)
    box = np.maximum(ax - hx, ay - hy)
    corner = (ax + ay - (hx + hy - cut)) / math.sqrt(2.0)
    return np.maximum(box, corner)


def circle(xs, ys, cx, cy, radius):
    return np.hypot(xs - cx, ys - cy) - radius


def diamond(xs, ys, cx, cy, half_width, half_height):
    """Rhombus with its points on the axes: distance to the nearest edge line
    (exact beside the edges, slightly short near the points)."""
    ax, ay = np.abs(xs - cx) / half_width, np.abs(ys - cy) / half_height
    return (ax + ay - 1.0) / math.hypot(1.0 / half_width, 1.0 / half_height)


def segment(xs, ys, x0, y0, x1, y1):
    """Distance to the line segment from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length_sq = dx * dx + dy * dy
    t = np.clip(((xs - x0) * dx + (ys - y0) * dy) / length_sq, 0.0, 1.0)
    return np.hypot(xs - (x0 + t * dx), ys - (y0 + t * dy))


def polyline(xs, ys, points):
    distance = np.full(xs.shape, np.inf)
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        distance = np.minimum(distance, segment(xs, ys, x0, y0, x1, y1))
    return distance


def stroke(distance, width):
    """Distance field of a band of `width` pixels centred on the zero line of `distance`."""
    return np.abs(distance) - width / 2.0


def smoothstep(edge0, edge1, value):
    t = np.clip((value - edge0) / (edge1 - edge0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def lerp_colour(stops, t):
    """Piecewise-linear colour ramp: stops are (position, (r, g, b)) sorted by position."""
    t = np.asarray(t, dtype=np.float64)
    positions = np.array([p for p, _ in stops])
    colours = np.array([c for _, c in stops], dtype=np.float64)
    out = np.empty(t.shape + (3,))
    for channel in range(3):
        out[..., channel] = np.interp(t, positions, colours[:, channel])
    return out


def gaussian_blur(values, sigma):
    """Separable Gaussian blur of a 2-D array; outside the array counts as zero."""
    radius = int(math.ceil(sigma * 3.0))
    taps = np.exp(-0.5 * (np.arange(-radius, radius + 1) / sigma) ** 2)
    taps /= taps.sum()
    padded = np.pad(values, radius)
    height, width = values.shape
    rows = np.zeros((height + 2 * radius, width))
    for index, weight in enumerate(taps):
        rows += weight * padded[:, index:index + width]
    out = np.zeros((height, width))
    for index, weight in enumerate(taps):
        out += weight * rows[index:index + height, :]
    return out


def hash01(ix, iy, seed):
    """Deterministic per-lattice-point value in [0, 1) from integer coordinates."""
    h = (np.asarray(ix, dtype=np.int64) * 374761393 + np.asarray(iy, dtype=np.int64) * 668265263
         + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h = h ^ (h >> 16)
    return (h & 0xFFFFFF) / float(0x1000000)


def value_noise_1d(x, seed):
    i = np.floor(x)
    f = x - i
    f = f * f * (3.0 - 2.0 * f)
    a = hash01(i.astype(np.int64), 0, seed)
    b = hash01(i.astype(np.int64) + 1, 0, seed)
    return a + (b - a) * f


def value_noise_2d(x, y, seed):
    ix, iy = np.floor(x), np.floor(y)
    fx, fy = x - ix, y - iy
    fx = fx * fx * (3.0 - 2.0 * fx)
    fy = fy * fy * (3.0 - 2.0 * fy)
    ix, iy = ix.astype(np.int64), iy.astype(np.int64)
    a = hash01(ix, iy, seed)
    b = hash01(ix + 1, iy, seed)
    c = hash01(ix, iy + 1, seed)
    d = hash01(ix + 1, iy + 1, seed)
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy


def fbm_1d(x, seed, octaves=5, gain=0.5):
    total, amplitude, frequency, norm = 0.0, 1.0, 1.0, 0.0
    for octave in range(octaves):
        total = total + amplitude * value_noise_1d(x * frequency, seed + octave * 17)
        norm += amplitude
        amplitude *= gain
        frequency *= 2.0
    return total / norm


def fbm_2d(x, y, seed, octaves=4, gain=0.5):
    total, amplitude, frequency, norm = 0.0, 1.0, 1.0, 0.0
    for octave in range(octaves):
        total = total + amplitude * value_noise_2d(x * frequency, y * frequency, seed + octave * 31)
        norm += amplitude
        amplitude *= gain
        frequency *= 2.0
    return total / norm


class Canvas:
    """Premultiplied float RGBA layer stack of one image."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rgb = np.zeros((height, width, 3))
        self.alpha = np.zeros((height, width))
        self.xs, self.ys = grid(width, height)

    def paint(self, mask, colour, opacity=1.0):
        """Composite `colour` (an (r, g, b) tuple or an (h, w, 3) array, 0-255) over the
        canvas wherever `mask` (0-1 coverage) says, times `opacity`."""
        a = np.clip(np.asarray(mask, dtype=np.float64) * opacity, 0.0, 1.0)
        if np.ndim(a) == 0:
            a = np.full((self.height, self.width), float(a))
        colour = np.asarray(colour, dtype=np.float64) / 255.0
        self.rgb = colour * a[..., None] + self.rgb * (1.0 - a[..., None])
        self.alpha = a + self.alpha * (1.0 - a)

    def paint_add(self, mask, colour, opacity=1.0):
        """Additive light: brightens what is already there without changing coverage."""
        a = np.clip(np.asarray(mask, dtype=np.float64) * opacity, 0.0, 1.0)
        colour = np.asarray(colour, dtype=np.float64) / 255.0
        self.rgb = np.minimum(self.rgb + colour * (a * self.alpha)[..., None], self.alpha[..., None])

    def to_image(self, dither=False):
        alpha = self.alpha
        safe = np.where(alpha > 0.0, alpha, 1.0)
        rgb = np.where(alpha[..., None] > 0.0, self.rgb / safe[..., None], 0.0) * 255.0
        if dither:
            rgb = rgb + bayer_threshold(self.width, self.height)[..., None]
        rgba = np.concatenate([rgb, (alpha * 255.0)[..., None]], axis=2)
        out = np.clip(np.floor(rgba + 0.5), 0, 255).astype(np.uint8)
        # Fully transparent pixels carry no colour; keeping them black helps compression.
        out[out[..., 3] == 0] = 0
        return Image.fromarray(out, "RGBA")


def bayer_threshold(width, height):
    """Ordered-dither offsets in (-0.5, 0.5): breaks the banding of dark gradients
    with a regular pattern that still compresses well."""
    matrix = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]], dtype=np.float64)
    matrix = (matrix + 0.5) / 16.0 - 0.5
    tiled = np.tile(matrix, (height // 4 + 1, width // 4 + 1))
    return tiled[:height, :width]


def save_png(image, path):
    """Writes 8-bit RGBA (colour type 6) with no ancillary chunks; deterministic bytes."""
    assert image.mode == "RGBA"
    image.save(path, format="PNG", optimize=True, compress_level=9)


def png_chunks(path):
    """Chunk types of a PNG file, in order (used to check that no metadata slipped in)."""
    with open(path, "rb") as handle:
        data = handle.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    chunks, offset = [], 8
    while offset < len(data):
        length = int.from_bytes(data[offset:offset + 4], "big")
        kind = data[offset + 4:offset + 8].decode("ascii")
        body = data[offset + 8:offset + 8 + length]
        crc = int.from_bytes(data[offset + 8 + length:offset + 12 + length], "big")
        assert zlib.crc32(kind.encode("ascii") + body) & 0xFFFFFFFF == crc
        chunks.append((kind, body))
        offset += 12 + length
    return chunks
