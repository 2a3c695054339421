"""SkarnLauncher.exe under test: its window's points and pages, the message
boxes it shows, and readers for what an installation leaves on the machine.

Built on driver.py; Debian's python3 only. Points are logical pixels of the
window, taken from its layout (the welcome, custom-panel, progress and finish
pages), so they hold at any DPI through Window.click.

    with Display() as display:
        prefix = Prefix(path, display).create()
        prefix.start_server()
        reset_install_state(prefix)
        run = InstallerRun(prefix, "build/win/installer/SkarnLauncher.exe")
        run.agree()
        run.expand()                          # the window becomes 588 high
        run.set_path("C:\\Games\\", "中文")     # typed, then pasted
        run.install()
        frames, end = run.watch_installation()   # the progress page, frame by frame
        run.open_now()
        status = run.wait_exit()
"""

import json
import math
import os
import signal
import subprocess
import time
from pathlib import Path

from driver import DriverError, Window, wait_for

TITLE = "Skarn安装程序"
FOLDER_DIALOG_TITLE = "选择文件夹"
WIDTH = 752
COLLAPSED_HEIGHT = 458
EXPANDED_HEIGHT = 588

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\SkarnLauncher_PC"
GRAPHICS_DRIVERS_KEY = r"HKLM\System\CurrentControlSet\Control\GraphicsDrivers"
START_MENU_FOLDER = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Skarn"
PUBLIC_DESKTOP = r"C:\users\Public\Desktop"
DEFAULT_INSTALL_PATH = r"C:\Program Files\SkarnLauncher"
PUBLISHER = "skarn-game.com"


class Points:
    """Logical points of the installer window: the middle of each control."""

    # Welcome page.
    INSTALL = (375, 330)             # "立即安装", 292 x 64 at (229, 298)
    AGREEMENT = (68, 384)            # check box, 44 x 40 at (46, 364)
    USER_AGREEMENT = (222, 384)      # link "用户协议" at (196, 374)
    PRIVACY_POLICY = (298, 384)      # link "隐私协议" at (270, 374)
    CUSTOM_INSTALL = (578, 386)      # the switch's image, 36 x 36 at (560, 368)
    # Custom panel (at (0, 416) of the welcome page).
    DESKTOP_SHORTCUT = (68, 438)     # check box, 44 x 40 at (46, 418)
    PATH_FIELD = (300, 503)          # text field, 512 x 22 at (56, 492)
    CHANGE = (646, 505)              # "更改", 120 x 44 at (586, 483)
    INSTALL_AREA = (229, 298, 292, 64)
    # Areas (x, y, width, height) whose pixels tests compare.
    AGREEMENT_AREA = (46, 364, 44, 40)
    PATH_BOX_AREA = (50, 488, 524, 30)
    PATH_LINE_AREA = (50, 526, 500, 30)   # the verdict or the space line under the field
    # The links' underlines, 56 x 1 each, in the links' colour (brighter under the pointer).
    USER_AGREEMENT_UNDERLINE = (198, 392, 56)
    PRIVACY_POLICY_UNDERLINE = (271, 392, 56)
    LINKS_ASIDE = (150, 250)         # plain background above the agreement line
    LINK_COLOUR = (249, 232, 151)
    HOVERED_LINK_COLOUR = (255, 255, 184)
    # Finish page.
    OPEN_NOW = (375, 372)            # "立即打开", 292 x 64 at (229, 340)
    # Title strip.
    MINIMISE = (667, 69)
    MINIMISE_AREA = (652, 54, 30, 30)   # the minimise button, which shows a look of its own under the pointer
    CLOSE = (712, 69)
    CLOSE_AREA = (697, 54, 30, 30)   # the close button, which shows its look there


class MessageBox:
    """The product's message box, a window of its own titled with its title
    ("提示", "错误", "路径过长无法启动")."""

    WIDTH, HEIGHT = 648, 340         # logical, margins included
    CONFIRM_ALONE = (306, 238)       # the one button of a one-button box
    CONFIRM = (436, 238)             # "确定" of a two-button box
    CANCEL = (175, 238)              # "取消"
    CLOSE = (577, 35)
    CLOSE_AREA = (562, 20, 30, 30)
    # The drawn title and message: the panel above the buttons, left of the
    # close button, so that neither a hover look nor what lies behind the box
    # (its margins are transparent) shows in it.
    TEXTS = (20, 20, 535, 184)
    # The middle of the title, centred at (306, 54), which even a title of two
    # characters covers in part; the ornaments stand beside the title.
    TITLE_MIDDLE = (276, 40, 60, 28)
    TITLE_COLOUR = (179, 165, 137)

    def __init__(self, window):
        self.window = window

    @classmethod
    def find(cls, display, title, scale=1.0, timeout=20):
        return cls(Window.find(display, title, scale=scale, timeout=timeout))

    def texts(self):
        """The pixels of the drawn title and message, in a frame drawn after the
        box has taken every input sent to it."""
        return self.window.crop(self.presented(), *self.TEXTS)

    def presented(self):
        """A frame of the box that reflects every input sent so far
        (Window.presented, on its close button)."""
        return self.window.presented(self.CLOSE_AREA)

    def title_ink(self):
        """The share of the title's middle drawn in the title's colour, once the
        box stands still: none where the title is not drawn. Read from the
        screen, not against a reference drawing, which would lack it alike."""
        part = self.window.crop(self.window.wait_still(), *self.TITLE_MIDDLE)
        pixels = [part.pixel(x, y) for y in range(part.height) for x in range(part.width)]
        inked = sum(1 for pixel in pixels if all(abs(a - b) <= 8 for a, b in zip(pixel, self.TITLE_COLOUR)))
        return inked / len(pixels)

    def confirm(self, single_button=True):
        self.window.click(*(self.CONFIRM_ALONE if single_button else self.CONFIRM))
        self.window.wait_gone()

    def cancel(self):
        self.window.click(*self.CANCEL)
        self.window.wait_gone()

    def screenshot(self, path):
        return self.window.screenshot(path)


class BoxReferences:
    """Message-box texts as the product's own box draws them in a prefix
    (win/BoxReference.cpp): a box of the program under test shows a text exactly
    when its pixels equal the reference's, drawn by the same code with the same
    faces at the same DPI."""

    def __init__(self, prefix, program, scratch):
        self.prefix = prefix
        self.program = Path(program).resolve()
        self.scratch = Path(scratch)
        self._texts = {}

    def render(self, boxes):
        """boxes: (title, message, single_button) triples, shown all at once."""
        boxes = [box for box in dict.fromkeys(boxes) if box not in self._texts]
        display, scale = self.prefix.display, self.prefix.scale
        per_screen = ((display.width // math.ceil(MessageBox.WIDTH * scale))
                      * (display.height // math.ceil(MessageBox.HEIGHT * scale)))
        if per_screen == 0:
            raise DriverError("the screen is too small for a message box")
        for first in range(0, len(boxes), per_screen):
            self._render_screenful(boxes[first:first + per_screen])

    def _render_screenful(self, boxes):
        self.scratch.mkdir(parents=True, exist_ok=True)
        listing = self.scratch / "boxes.txt"
        listing.write_text("".join(f"{title}\t{1 if single else 2}\t{_escape(message)}\n"
                                   for title, message, single in boxes), encoding="utf-8")
        process = self.prefix.start(self.program, [self.prefix.windows_path(listing)])
        try:
            for number, box in enumerate(boxes, 1):
                try:
                    window = Window.find(self.prefix.display, f"BoxReference {number}", self.prefix.scale)
                    self._texts[box] = MessageBox(window).texts()
                except DriverError:
                    if not process.running():
                        raise DriverError(f"BoxReference ended with {process.wait()}") from None
                    raise
        finally:
            process.kill()

    def texts(self, title, message, single_button=True):
        return self._texts[(title, message, single_button)]


def presented_frame(window):
    """A frame of the installer window or of one of its boxes that reflects
    every input sent so far: the window's own handshake by its title."""
    return window.presented(Points.MINIMISE_AREA if window.title == TITLE else MessageBox.CLOSE_AREA)


def _escape(message):
    return message.replace("\\", "\\\\").replace("\n", "\\n")


# ------------------------------------------------------------------ the running installer

class InstallerRun:
    """One SkarnLauncher.exe process in a prefix, with its window."""

    # Points that tell the pages apart (bright, see is_bright, on one page
    # only), and the progress bar's rows.
    INSTALL_BUTTON_TOP = (300, 305)      # the install button's upper half: welcome page only
    OPEN_BUTTON_BOTTOM = (375, 392)      # the open button's lower half: finish page only
    # The bar (716 x 16 at (21, 422)): its track is a thin frame, an upper and
    # a lower edge (rows 425 and 430) around a dark inside, and the fill as
    # high as the frame. Which device rows show an edge depends on the scale.
    # (The panel's own frame, darkened under a box, has the track's colour: at
    # 434, outside these rows.)
    _TRACK_TOP, _TRACK_BOTTOM = 425, 431
    _BAR_LEFT, _BAR_RIGHT = 21, 737
    _STATUS_TEXT = (40, 406, 200, 16)    # "安装中...  N%"

    def __init__(self, prefix, program, cwd=None, log=None, extra_env=None, find_window=True):
        """Starts the installer; cwd (a Unix folder) becomes its working directory."""
        self.prefix = prefix
        self.display = prefix.display
        self.process = prefix.start(Path(program).resolve(), cwd=cwd, log=log, extra_env=extra_env)
        self.window = None
        self._bar_row = None
        if find_window:
            try:
                self.window = Window.find(self.display, TITLE, scale=prefix.scale)
            except DriverError:
                self.process.kill()
                raise

    # --- input

    def click(self, point):
        self.window.click(*point)

    def agree(self):
        self.click(Points.AGREEMENT)

    def expand(self):
        """Turns the custom-install switch; waits until the window has the new height."""
        expanded = self.window.logical_size()[1] == EXPANDED_HEIGHT
        self.click(Points.CUSTOM_INSTALL)
        self.wait_height(COLLAPSED_HEIGHT if expanded else EXPANDED_HEIGHT)

    def toggle_desktop_shortcut(self):
        self.click(Points.DESKTOP_SHORTCUT)

    def set_path(self, typed, pasted=""):
        """Empties the path field (Ctrl+A, Delete), types the ASCII part, then
        pastes the rest (Chinese cannot be typed through X)."""
        field = self.window.crop(self.grab(), *Points.PATH_BOX_AREA)
        self.click(Points.PATH_FIELD)
        # Wine hands keys to the window once it has taken the click and become
        # active; keys sent before are lost. The field's caret (or its blink,
        # when it had the focus already) tells that the click was taken, which
        # at a high scale, with its slower frames, is not at once.
        wait_for(lambda: self.window.crop(self.grab(), *Points.PATH_BOX_AREA) != field, 10,
                 "the path field to take the click", interval=0.05)
        self.window.key("ctrl+a", "Delete")
        if typed:
            self.window.type_text(typed)
        if pasted:
            self.window.paste(pasted)

    def install(self):
        self.click(Points.INSTALL)

    def open_folder_dialog(self):
        """Presses "更改" (the custom panel open); returns the system's folder
        dialog once it is up and the window shows its disabled look where the
        dialog leaves it uncovered."""
        bright = self.bright_points(self.presented())
        self.click(Points.CHANGE)
        dialog = Window.find(self.display, FOLDER_DIALOG_TITLE)
        self.wait_darkened(bright, dialog)
        return dialog

    def open_now(self):
        self.click(Points.OPEN_NOW)

    # --- what the window shows

    def grab(self):
        return self.window.grab()

    def presented(self):
        """A frame of the window that reflects every input sent so far
        (Window.presented, on the minimise button): for a screenshot or a
        comparison after input. Not while a box keeps the window disabled."""
        return self.window.presented(Points.MINIMISE_AREA)

    def page(self, frame=None):
        """"welcome", "progress", "finish", or None while none can be told (a
        frame between two pages)."""
        frame = frame or self.grab()
        def bright(point):
            return self.is_bright(frame.pixel(*self.window.frame_point(*point)))
        if bright(self.INSTALL_BUTTON_TOP):
            return "welcome"
        if bright(self.OPEN_BUTTON_BOTTOM):
            return "finish"
        if frame.height >= self.window.frame_point(0, COLLAPSED_HEIGHT)[1] - 1 and self.bar_fill(frame) is not None:
            return "progress"
        return None

    @staticmethod
    def is_bright(rgb):
        """A pixel of a gold button's face."""
        r, g, _ = rgb
        return r > 150 and g > 110

    def bar_fill(self, frame):
        """How many logical pixels of the progress bar are filled (the gold
        part), read on the first row of the bar that shows the track's edge
        where it is empty and the fill where it is filled; None when no row
        shows the bar."""
        columns = [self.window.frame_point(x, 0)[0] for x in range(self._BAR_LEFT + 4, self._BAR_RIGHT - 4)]
        top = math.floor(self._TRACK_TOP * self.window.scale)
        bottom = min(math.ceil(self._TRACK_BOTTOM * self.window.scale), frame.height)
        # The row found last first: each frame of an installation has it at the same place.
        rows = range(top, bottom)
        if self._bar_row in rows:
            rows = [self._bar_row, *rows]
        for row in rows:
            filled = 0
            track = 0
            for column in columns:
                r, g, b = frame.pixel(column, row)
                if r > 120 and g > 80:
                    filled += 1
                elif 55 <= r <= 90 and 45 <= g <= 75 and 25 <= b <= 50:
                    track += 1
            if filled + track >= len(columns) * 0.9:
                self._bar_row = row
                return filled
        return None

    def underline_rows(self, frame, underline, colour):
        """How many pixel rows around a link's underline (x, y, width) the
        colour crosses whole (the first and last pixel of the row aside, which
        it may share with the background)."""
        x, y, width = underline
        left = math.ceil(x * self.window.scale) + 1
        right = math.floor((x + width) * self.window.scale) - 1
        rows = 0
        for row in range(math.floor((y - 2) * self.window.scale), math.floor((y + 3) * self.window.scale) + 1):
            pixels = (frame.pixel(column, row) for column in range(left, right))
            rows += all(all(abs(a - b) <= 8 for a, b in zip(pixel, colour)) for pixel in pixels)
        return rows

    def path_line_red(self, frame):
        """Whether the line under the path field is drawn in red (a problem)
        rather than grey; it must show some text either way."""
        line = self.window.crop(frame, *Points.PATH_LINE_AREA)
        pixels = [line.pixel(x, y) for y in range(line.height) for x in range(line.width)]
        red = sum(1 for r, g, b in pixels if r > 150 and g < 80 and b < 80)
        grey = sum(1 for r, g, b in pixels if r > 100 and abs(r - g) < 20 and abs(g - b) < 20)
        if red + grey == 0:
            raise DriverError("the path line shows nothing")
        return red > grey

    def bright_points(self, frame):
        """The logical points of the welcome page's install button, path box
        and path line (the custom panel's, when it is open) that are drawn
        bright in the frame, with their colours there. ("更改" is left out: it
        keeps the look of the click that opened the folder dialog.)"""
        areas = (Points.INSTALL_AREA, Points.PATH_BOX_AREA, Points.PATH_LINE_AREA)
        points = [(x, y) for left, top, width, height in areas
                  for y in range(top, top + height) for x in range(left, left + width, 2)]
        shown = {point: frame.pixel(*self.window.frame_point(*point)) for point in points
                 if self.window.frame_point(*point)[1] < frame.height}
        return {point: rgb for point, rgb in shown.items() if rgb[0] >= 100}

    def uncovered_by(self, covering, points):
        """Those of the logical points of the window that a Window over it (and
        a window manager's frame around it) leaves uncovered."""
        cover = covering.geometry()
        frame = self.window.geometry()
        def uncovered(point):
            x, y = self.window.frame_point(*point)
            sx, sy = frame.x + x, frame.y + y
            return not (cover.x - 8 <= sx < cover.x + cover.width + 8 and cover.y - 40 <= sy < cover.y + cover.height + 8)
        return [point for point in points if uncovered(point)]

    def wait_darkened(self, bright, covering):
        """Waits until the window shows its disabled look (colours times 0.6)
        where `covering` (a Window over it, such as the folder dialog) leaves
        it uncovered: at the points that were bright (bright_points)."""
        seen = {point: bright[point] for point in self.uncovered_by(covering, bright)}
        if not seen:
            raise DriverError(f"{covering.title!r} covers every bright point of the window")
        def darkened():
            frame = self.grab()
            return all(frame.pixel(*self.window.frame_point(*point))[0] <= 0.7 * rgb[0]
                       for point, rgb in seen.items())
        wait_for(darkened, 10, "the installer window to take its disabled look", interval=0.05)

    def status_text(self, frame):
        """The status line's pixels: equal frames show the same percentage."""
        x, y, w, h = self._STATUS_TEXT
        fx, fy = self.window.frame_point(x, y)
        fw, fh = self.window.frame_point(w, h)
        return frame.crop(fx, fy, fw, fh)

    def wait_page(self, name, timeout=20):
        return wait_for(lambda: self.page() == name, timeout, f"the {name} page", interval=0.05)

    def wait_height(self, logical_height, timeout=10):
        wait_for(lambda: self.window.logical_size()[1] == logical_height, timeout,
                 f"the window to become {logical_height} high", interval=0.05)

    def watch_installation(self, timeout=60, run_slice=0.004, on_progress=None):
        """Follows the installation from the install click to the finish page or
        a message box (a failure): the process is stopped while each frame is
        read and let run for run_slice seconds between frames, so that even a
        small package shows its steps. on_progress(frame), if given, is called
        with each frame of the progress page while the process is still
        stopped: input it sends waits in the X server until the process runs
        again. Returns the frames of the progress page in order, and how it
        ended: "finish" or "box"."""
        pid = self.window.pid()
        frames = []
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            os.kill(pid, signal.SIGSTOP)
            try:
                frame = self.grab()
                page = self.page(frame)
                if page == "progress":
                    frames.append(frame)
                    if on_progress:
                        on_progress(frame)
            finally:
                os.kill(pid, signal.SIGCONT)
            if page == "finish":
                return frames, "finish"
            if page != "progress" and Window.find_all(self.display, "提示", self.window.scale):
                # A box over the window (which it darkens): the failure box, or a
                # refusal. Its button may lie where a page's button would.
                return frames, "box"
            if not self.process.running():
                raise DriverError("the installer ended during the installation")
            time.sleep(run_slice)
        raise DriverError(f"neither the finish page nor a box {timeout} s after the install click")

    # --- the end

    def wait_exit(self, timeout=30):
        return self.process.wait(timeout)

    def kill(self):
        self.process.kill()


# ------------------------------------------------------------------ what an installation leaves

def reset_install_state(prefix, *install_paths):
    """Takes back everything an installation writes, so that the next run starts
    as on a machine that never had the launcher: the install folders (Windows
    paths; the default one always), the uninstall entry, "TdrDelay", the
    Start-menu folder and the desktop link. The prefix's server must be running."""
    for path in (DEFAULT_INSTALL_PATH, *install_paths):
        _remove(prefix.unix_path(path))
    _remove(prefix.unix_path(START_MENU_FOLDER))
    _remove(prefix.unix_path(PUBLIC_DESKTOP + r"\Skarn.lnk"))
    prefix.wine("reg", "delete", UNINSTALL_KEY, "/f")
    prefix.wine("reg", "delete", GRAPHICS_DRIVERS_KEY, "/v", "TdrDelay", "/f")
    if prefix.registry_values(UNINSTALL_KEY) is not None:
        raise DriverError(f"could not remove {UNINSTALL_KEY}")


def _remove(path):
    path = Path(path)
    if path.is_symlink() or path.is_file():
        path.chmod(0o644)
        path.unlink()
    elif path.is_dir():
        for child in path.rglob("*"):
            if not child.is_symlink():
                child.chmod(0o755 if child.is_dir() else 0o644)
        subprocess.run(["rm", "-rf", str(path)], check=True)


def files_below(folder):
    """Every file below a Unix folder: {path relative to it with "/": bytes}."""
    folder = Path(folder)
    return {entry.relative_to(folder).as_posix(): entry.read_bytes()
            for entry in sorted(folder.rglob("*")) if entry.is_file()}


def decode_install_config(skarn_pack, path):
    """The JSON document of an "installConfig.ini", decrypted by the host's skarn-pack."""
    result = subprocess.run([str(skarn_pack), "config-decode", str(path)], capture_output=True, check=True)
    return json.loads(result.stdout.decode("utf-8"))


def launch_record(folder):
    """What the stand-in launcher wrote down when it started ("launched.txt"
    beside it): {"commandLine", "workingDirectory", "complusVersionSet",
    "complusVersion"}, or None when it has not started."""
    path = Path(folder) / "launched.txt"
    if not path.exists():
        return None
    return dict(line.split("=", 1) for line in path.read_text(encoding="utf-8").splitlines())


def wait_launch_record(folder, timeout=20):
    return wait_for(lambda: launch_record(folder), timeout, f"launched.txt in {folder}", interval=0.1)


def link_points_to(link, target):
    """A shell link (.lnk) names target: as the link's local path, which is
    stored in the ANSI code page (UTF-8 for this program), or as UTF-16."""
    data = Path(link).read_bytes()
    return data[:4] == b"L\0\0\0" and (target.encode("utf-8") + b"\0" in data
                                       or target.encode("utf-16-le") + b"\0\0" in data)

