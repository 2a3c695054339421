"""Reading the installer's progress page from its pixels: which report's
status text and which report's bar a frame shows.

The page's band (the status line over the bar, with the glow that rides on the
bar's end and reaches up into the line) is compared with the same band drawn
by the installer's own window in the same prefix and at the same DPI
(win/ProgressReference.cpp), for every report of the installation: its text
over its own bar, and its text over the bar of the report before. The same
code drawing the same page gives the same pixels; a frame whose band equals
none of them shows a text and a bar that do not belong together.

    references = ProgressReferences(prefix, "ProgressReference.exe", scratch)
    references.render(file_count)          # before the installer under test starts
    reading = references.read(window, frame)   # (text report, bar report) or None
"""

from pathlib import Path

from driver import DriverError, Rect, Window, wait_for

TITLE = "ProgressReference"
# Logical rectangles of the installer window: the band compared (the status
# line at (40, 406), the bar, 716 x 16 at (21, 422), and its glow, 12 pixels
# above and below the bar), the bar alone, and the status line alone.
BAND = (21, 404, 716, 48)
BAR = (21, 422, 716, 16)
STATUS_LINE = (40, 404, 200, 18)
# The reference's frame number, left of the bar in the window's transparent margin.
MARKER = (2, 406, 14, 40)
# Before any report: the page as it first comes up.
BEFORE_ANY_REPORT = -1


class ProgressReferences:
    def __init__(self, prefix, program, scratch):
        self.prefix = prefix
        self.program = Path(program).resolve()
        self.scratch = Path(scratch)
        self.file_count = None
        self.texts = {}       # report -> the status text drawn for it
        self._pairs = {}      # band pixels -> {(text report, bar report)}
        self._bars = {}       # bar pixels -> {bar report}
        self._lines = {}      # (text report, bar report) -> the status line's pixels by column

    @property
    def last_report(self):
        """The report of the finished installation (the 100 % one)."""
        return max(self.texts)

    def render(self, file_count):
        """Draws the references of an installation of file_count package files;
        do it while no installer window is up."""
        self.scratch.mkdir(parents=True, exist_ok=True)
        listing, grabbed = self.scratch / "frames.txt", self.scratch / "grabbed.txt"
        listing.unlink(missing_ok=True)
        grabbed.unlink(missing_ok=True)
        process = self.prefix.start(self.program, [file_count, self.prefix.windows_path(self.scratch)],
                                    log=self.scratch / "reference.log")
        try:
            window = Window.find(self.prefix.display, TITLE, self.prefix.scale, timeout=30)
            frames = []
            for line in listing.read_text(encoding="utf-8").splitlines():
                number, text_report, bar_report, text = line.split("\t")
                frames.append((int(number), int(text_report), int(bar_report)))
                self.texts[int(text_report)] = text
            for number, text_report, bar_report in frames:
                band = wait_for(lambda: self._band_of_frame(window, number), 20,
                                f"reference frame {number} ({self.texts[text_report]!r} over the bar of "
                                f"report {bar_report})", interval=0.005)
                self._pairs.setdefault(band.rgb, set()).add((text_report, bar_report))
                self._bars.setdefault(self._part(band, BAR).rgb, set()).add(bar_report)
                self._lines[(text_report, bar_report)] = _columns(self._part(band, STATUS_LINE))
                grabbed.write_text(str(number))
            status = process.wait(30)
            if status != 0:
                raise DriverError(f"ProgressReference ended with {status}")
        finally:
            process.kill()
        self.file_count = file_count

    def _band_of_frame(self, window, number):
        """The band of the reference's window once it shows frame `number`, else None."""
        geometry = window.geometry()
        left, top = window.frame_point(MARKER[0], BAND[1])
        right, bottom = window.frame_point(BAND[0] + BAND[2], BAND[1] + BAND[3])
        grab = self.prefix.display.grab(Rect(geometry.x + left, geometry.y + top, right - left, bottom - top))
        mx, my = window.frame_point(MARKER[0] + MARKER[2] // 2, MARKER[1] + MARKER[3] // 2)
        r, g, b = grab.pixel(mx - left, my - top)
        if (round(r / 17) << 8 | round(g / 17) << 4 | round(b / 17)) != number + 1:
            return None
        x, _ = window.frame_point(BAND[0], BAND[1])
        return grab.crop(x - left, 0, right - x, bottom - top)

    def _part(self, band, rect):
        """The part of a band (as cropped at BAND) that shows a logical rectangle inside it."""
        scale = self.prefix.scale
        def at(value):
            return int(value * scale + 0.5)
        x0, y0 = at(rect[0]) - at(BAND[0]), at(rect[1]) - at(BAND[1])
        return band.crop(x0, y0, at(rect[0] + rect[2]) - at(rect[0]), at(rect[1] + rect[3]) - at(rect[1]))

    # --- reading a frame of the program under test

    def band(self, window, frame):
        return window.crop(frame, *BAND)

    def read(self, window, frame):
        """(text report, bar report) of a frame grabbed from the installer
        window: the report whose status text it shows and the report whose bar,
        either the same or the one before; None when it shows neither. Where
        references of several pairs are alike (the bar before any report and
        that of report 0, both empty; two reports of one percentage), a pair of
        one report if there is one, else the latest."""
        pairs = self._pairs.get(self.band(window, frame).rgb)
        if not pairs:
            return None
        return max(pairs, key=lambda pair: (pair[0] == pair[1], pair))

    def check(self, window, frames, keep):
        """Reads every frame of the progress page (watch_installation's, in
        order): each must show the status text of a report over the bar of that
        report or of the one before; text and bar only go forward, the text shows
        more than one report, and the finished installation's text, if shown,
        comes over the whole bar in one frame, the page's last (the finish page
        may come before the last report is drawn: it is queued 50 ms after it,
        and a frame may take longer). A frame that cannot be read is saved as
        KEEP-unreadable-N.png. Returns the readings; a DriverError says what
        failed."""
        if not frames:
            raise DriverError("the progress page never showed")
        readings = []
        for number, frame in enumerate(frames):
            reading = self.read(window, frame)
            if reading is None:
                path = frame.save_png(f"{keep}-unreadable-{number}.png")
                raise DriverError(f"progress frame {number} of {len(frames)} shows {self.describe(window, frame)}: "
                                  f"no report's text over the bar of that report or of the one before "
                                  f"(see {Path(path).name})")
            readings.append(reading)
        texts = [text for text, _ in readings]
        bars = [bar for _, bar in readings]
        if texts != sorted(texts):
            raise DriverError(f"the status text went back: reports {texts}")
        if bars != sorted(bars):
            raise DriverError(f"the bar went back: reports {bars}")
        if len(set(texts)) < 2:
            raise DriverError("the percentage never changed on the progress page")
        last = self.last_report
        if last in texts:
            first_last = texts.index(last)
            if len({self.band(window, frame).rgb for frame in frames[first_last:]}) != 1:
                raise DriverError("the page showed more than one frame after the last report")
            if readings[first_last] != (last, last):
                raise DriverError("the finished installation's text came without the whole bar")
        return readings

    def describe(self, window, frame):
        """What a frame that read() cannot place shows: the bar's report and the
        reports whose text the status line shows where no glow reaches it."""
        band = self.band(window, frame)
        bars = self._bars.get(self._part(band, BAR).rgb)
        if not bars:
            return "a bar like none of the reports'"
        bar = max(bars)
        line = _columns(self._part(band, STATUS_LINE))
        texts = []
        for text in self.texts:
            hidden = self._glow_columns(bar) | self._glow_columns(text)
            if all(line[x] == column for x, column in enumerate(self._lines[(text, text)]) if x not in hidden):
                texts.append(text)
        shown = " or ".join(repr(self.texts[text]) for text in texts) or "a text like none of the reports'"
        return f"{shown} over the bar of {self.texts[bar]!r}"

    def _glow_columns(self, report):
        """The status line's columns that the glow of a report's bar may reach:
        where its text over its own bar and over the bar before differ (both
        glows, then)."""
        if report == BEFORE_ANY_REPORT:
            return set()
        own, before = self._lines[(report, report)], self._lines[(report, report - 1)]
        return {x for x, (a, b) in enumerate(zip(own, before)) if a != b}


def _columns(frame):
    """A frame's pixels column by column."""
    stride = frame.width * 3
    return [b"".join(frame.rgb[row * stride + x * 3:row * stride + x * 3 + 3] for row in range(frame.height))
            for x in range(frame.width)]
