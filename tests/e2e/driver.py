"""Drives Windows programs under Wine with real input, for end-to-end tests.

A private X display (Xvfb) for each run, a Wine prefix of the test's own (bare:
no font substitutes; optionally a DPI of its own), programs started in the
background in their own process group, their windows found by exact title and
driven with xdotool: clicks at logical points of a window scaled by its DPI,
keys, ASCII typing, and text pasted through the X clipboard (which Wine bridges
to the Windows clipboard, so Chinese arrives whole; typed, a character without
a key of its own makes xdotool remap a spare key for each press, which races
with Wine). Screenshots of a window's rectangle, exit statuses, registry values
and files of the prefix's drives complete what a test can check.

Debian's python3 only (no other packages); the programs it calls: wine,
wineboot, wineserver, Xvfb, xdotool, xclip, import (ImageMagick).

    with Display() as display:
        prefix = Prefix("build/win/e2e/prefix-192", display, log_pixels=192)
        prefix.create()
        prefix.start_server()
        program = prefix.start("build/win/Some.exe", ["arg"])
        window = Window.find(display, "Skarn安装程序", scale=prefix.scale)
        window.click(376, 520)           # logical pixels of the window
        window.type_text("C:\\Games")
        window.paste("中文目录")
        window.screenshot("build/win/artifacts/e2e/welcome.png")
        status = program.wait(30)        # as wine reports it: see Process.status_of
        prefix.registry_value(r"HKLM\\Software\\X", "Name")
        prefix.unix_path(r"C:\\Program Files\\X\\file.ini").read_text()
        prefix.stop_server()
"""

import ctypes
import math
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib
from dataclasses import dataclass
from pathlib import Path


class DriverError(AssertionError):
    """Something the test expected did not happen (a window, an exit, a file)."""


def wait_for(condition, timeout, what, interval=0.05):
    """Polls condition until it gives a true value, which it returns; after
    timeout seconds a DriverError names what was awaited."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise DriverError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


# ------------------------------------------------------------------ display

class Display:
    """A private Xvfb display, so that pointer and keyboard focus belong to this
    test alone. Stop it with stop() (or use it as a context manager); it is ended
    by its process id, never by name."""

    def __init__(self, width=1600, height=1200):
        self.width, self.height = width, height
        self.name = None
        self._process = None
        self._x = None

    @classmethod
    def attach(cls, name):
        """A display that is already there (the user's): stop() leaves its server alone."""
        display = cls()
        display.name = name
        return display

    def start(self):
        """Starts Xvfb on a display number it picks itself (-displayfd): a number
        chosen here and then claimed could be taken in between by a test running
        beside this one, whose server this one would then share."""
        read_end, write_end = os.pipe()
        try:
            self._process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.width}x{self.height}x24",
                 "-nolisten", "tcp"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                pass_fds=(write_end,), start_new_session=True)
        finally:
            os.close(write_end)
        # The number arrives as one line once the server listens on it.
        line = b""
        deadline = time.monotonic() + 10
        try:
            while not line.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    break
                chunk = os.read(read_end, 64)
                if not chunk:
                    break
                line += chunk
        finally:
            os.close(read_end)
        if not line.strip().isdigit():
            self.stop()
            raise DriverError("Xvfb did not name its display within 10 s")
        self.name = f":{int(line)}"
        return self

    def stop(self):
        if self._x is not None:
            self._x.close()
            self._x = None
        if self._process is not None:
            self._process.terminate()
            try:
                self._process.wait(10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
            self._process = None

    def env(self, base=None):
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.name
        return env

    def run(self, arguments, **options):
        """Runs an X client on this display and returns its standard output."""
        result = subprocess.run(arguments, env=self.env(), stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, **options)
        if result.returncode != 0:
            raise DriverError(f"{' '.join(map(str, arguments))} failed ({result.returncode}): {result.stderr.strip()}")
        return result.stdout

    def set_clipboard(self, text):
        """Makes `text` the X clipboard's content. Wine takes the X selection over
        as the Windows clipboard's CF_UNICODETEXT when a program asks for it.
        xclip stays in the background serving the selection until another
        client takes it over or the display ends."""
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode("utf-8"), env=self.env(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        # xclip returns once its background copy is forked, which claims the
        # selection a moment later: until then the selection has no owner, or
        # still the previous one.
        def held():
            result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env(),
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=10)
            return result.returncode == 0 and result.stdout == text
        wait_for(held, 10, f"the X clipboard to hold {text!r}")

    def start_window_manager(self):
        """Starts openbox on this display and returns once it manages it; stop
        it with the returned function. Without a window manager Wine neither
        unmaps a minimised window nor gives it back, and nothing restacks the
        windows on a click or Alt+Tab."""
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)

        def stop():
            manager.terminate()
            try:
                manager.wait(10)
            except subprocess.TimeoutExpired:
                manager.kill()
                manager.wait()

        def managing():
            if manager.poll() is not None:
                raise DriverError("openbox ended")
            check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env(),
                                   stdin=subprocess.DEVNULL, capture_output=True, text=True)
            return "window id" in check.stdout
        try:
            wait_for(managing, 20, "openbox to manage the display", interval=0.1)
        except DriverError:
            stop()
            raise
        return stop

    def stacking(self):
        """The windows the window manager manages, bottom to top, as xdotool
        names them (decimal ids); empty without a window manager."""
        listed = self.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        return [str(int(word, 16)) for word in re.findall(r"0x[0-9a-fA-F]+", listed)]

    def grab(self, rect):
        """The screen's pixels in a rectangle (physical pixels), read straight
        from the X server: a few milliseconds, where an ImageMagick screenshot
        takes a few hundred, so that quick changes can be followed."""
        if self._x is None:
            self._x = _XConnection(self.name)
        return self._x.grab(rect)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exception):
        self.stop()


# ------------------------------------------------------------------ prefix and programs

class Prefix:
    """A Wine prefix of the test's own: bare (no font substitutes, as on a
    player's machine) and, with log_pixels, a system DPI of its own."""

    READY = ".skarn-e2e-ready"

    def __init__(self, path, display, log_pixels=96):
        self.path = Path(path).resolve()
        self.display = display
        self.log_pixels = log_pixels
        self._desktop = None

    @property
    def scale(self):
        return self.log_pixels / 96.0

    def env(self, extra=None, remove=()):
        env = self.display.env()
        env["WINEPREFIX"] = str(self.path)
        env["WINEDEBUG"] = "-all"
        # No Mono or Gecko prompts, and no menu entries or desktop files written
        # into the real home directory for the shortcuts a program makes.
        env["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winemenubuilder.exe=d"
        env.update(extra or {})
        for name in remove:
            env.pop(name, None)
        return env

    def run(self, arguments, timeout=120):
        """Runs a command in the prefix's environment to its end and returns its
        exit status; its output is dropped. Never into a pipe: Wine's background
        services inherit the standard streams of the program that started them
        and would hold a pipe open."""
        return subprocess.run(arguments, env=self.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=timeout).returncode

    def wine(self, *arguments, timeout=120):
        """Runs `wine ARGUMENTS...` (a program or a built-in such as reg) to its end."""
        return self.run(["wine", *map(str, arguments)], timeout=timeout)

    def create(self):
        """Makes the prefix once (about 10 s); later calls find it ready. The DPI
        goes into both places Wine 8 reads it from, the user's setting (which
        wins) and the machine's; it is read when a process starts."""
        marker = self.path / self.READY
        wanted = f"log_pixels={self.log_pixels}\n"
        if marker.exists() and marker.read_text() == wanted:
            return self
        if self.path.exists():
            # Half made, or made for another DPI: start again.
            self.run(["wineserver", "-k"])
            shutil.rmtree(self.path)
        self.path.mkdir(parents=True)
        # A prefix wineboot could not finish (a full disk, say) lacks DLLs that
        # every program needs: it is not marked ready, and the next call starts
        # it again.
        status = self.run(["wineboot", "-i"], timeout=300)
        self.run(["wineserver", "-w"])
        if status != 0:
            raise DriverError(f"wineboot could not make the prefix {self.path} (status {status})")
        self._keep_user_folders_inside()
        if self.log_pixels != 96:
            for key in (r"HKCU\Control Panel\Desktop",
                        r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
                status = self.wine("reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", self.log_pixels, "/f")
                if status != 0:
                    raise DriverError(f"could not set LogPixels under {key}")
            self.run(["wineserver", "-w"])
        marker.write_text(wanted)
        return self

    def _keep_user_folders_inside(self):
        # Wine links the user's Desktop, Documents ... to the home directory:
        # make them plain folders so that nothing a test does lands there.
        for user in (self.path / "drive_c" / "users").iterdir():
            for entry in user.iterdir():
                if entry.is_symlink():
                    entry.unlink()
                    entry.mkdir()

    def start_server(self):
        """Keeps the prefix's server running until stop_server(), so that every
        program starts warm and the services never hang on to a test's pipes,
        with its desktop process on the display up before any program runs.

        A Wine server keeps the monitors its programs see in its registry,
        written by the first program that finds none there, from the display
        driver that program has. A program that needs the desktop while no
        desktop process runs starts one and waits for it 10 s at most; past
        that (a busy machine, a fresh server still starting its services) it
        goes on with Wine's null display driver: it makes no window, and its
        made-up 1024 x 768 monitor, written first, is what every later program
        of the server reads. So the desktop process is started first and alone
        (it waits for nothing), and no program runs until it has written the
        monitors from the X server. It stays until the server ends (its starter
        waits on it), so no later program has to start another."""
        self.run(["wineserver", "-p"])
        self._desktop = subprocess.Popen(["wine", "explorer.exe", "/desktop"], env=self.env(),
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL, start_new_session=True)
        wait_for(lambda: self.wine("reg", "query", r"HKLM\HARDWARE\DEVICEMAP\VIDEO", "/v", r"\Device\Video0") == 0,
                 120, f"the desktop process of {self.path} to write the display", interval=0.2)
        video = self.registry_tree(r"HKLM\System\CurrentControlSet\Control\Video") or {}
        drivers = {name: value for values in video.values() for name, value in values.items()
                   if name in ("GraphicsDriver", "DriverError")}
        if drivers.get("GraphicsDriver") != "winex11.drv":
            raise DriverError(f"the desktop process of {self.path} has no X display driver on {self.display.name}: "
                              f"{drivers.get('DriverError', drivers)}")
        self.wine("cmd", "/c", "exit")

    def stop_server(self):
        """Ends every process of this prefix, and its server."""
        self.run(["wineserver", "-k"])
        if self._desktop is not None:
            try:
                self._desktop.wait(30)
            except subprocess.TimeoutExpired:
                os.killpg(self._desktop.pid, signal.SIGKILL)
                self._desktop.wait()
            self._desktop = None

    def start(self, program, arguments=(), cwd=None, extra_env=None, remove_env=(), log=None):
        """Starts a Windows program in the background, in its own process group.
        cwd is a Unix folder; Wine gives the program the matching DOS path as its
        working directory. Its standard output and error go to `log` if given."""
        output = open(log, "ab") if log else subprocess.DEVNULL
        try:
            process = subprocess.Popen(["wine", str(program), *map(str, arguments)],
                                       env=self.env(extra_env, remove_env), cwd=cwd, stdin=subprocess.DEVNULL,
                                       stdout=output, stderr=subprocess.STDOUT, start_new_session=True)
        finally:
            if log:
                output.close()
        return Process(process, Path(program).name)

    def windows_path(self, unix_path):
        """The path a Windows program of this prefix uses for a Unix file (drive Z:)."""
        return "Z:" + str(Path(unix_path).resolve()).replace("/", "\\")

    def unix_path(self, windows_path):
        """The Unix path of a file of the prefix's drives, matched without regard to
        letter case as Windows does; parts that do not exist yet are kept as given."""
        match = re.match(r"^([A-Za-z]):\\?(.*)$", windows_path)
        if not match:
            raise ValueError(f"not an absolute Windows path: {windows_path}")
        current = Path(os.path.realpath(self.path / "dosdevices" / (match.group(1).lower() + ":")))
        for part in [part for part in match.group(2).split("\\") if part]:
            exact = current / part
            if not exact.exists() and current.is_dir():
                folded = [entry for entry in current.iterdir() if entry.name.lower() == part.lower()]
                exact = folded[0] if folded else exact
            current = exact
        return current

    def registry_tree(self, key):
        """The key and every key below it, {full key name: {value name: value}},
        or None when the key does not exist. Read through an exported file, since
        reg query writes to a pipe in the ANSI code page and loses Chinese."""
        with tempfile.TemporaryDirectory() as scratch:
            exported = Path(scratch) / "key.reg"
            status = self.wine("reg", "export", key, self.windows_path(exported), "/y")
            if status != 0 or not exported.exists():
                return None
            return parse_registry_export(exported.read_bytes())

    def registry_values(self, key):
        """The values of one registry key as a dict (name "" for the default value),
        or None when the key does not exist."""
        keys = self.registry_tree(key)
        if keys is None:
            return None
        for name, values in keys.items():
            if name.lower() == _full_key_name(key).lower():
                return values
        return None

    def set_multi_string(self, key, name, strings):
        """Writes a REG_MULTI_SZ value holding exactly these strings (empty ones
        included), through a file that regedit imports: reg add cannot write an
        empty string inside the list."""
        data = ("".join(text + "\0" for text in strings) + "\0").encode("utf-16-le")
        text = (f"Windows Registry Editor Version 5.00\r\n\r\n[{_full_key_name(key)}]\r\n"
                f'"{name}"=hex(7):' + ",".join(f"{byte:02x}" for byte in data) + "\r\n")
        with tempfile.TemporaryDirectory() as scratch:
            imported = Path(scratch) / "value.reg"
            imported.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))
            if self.wine("regedit", "/S", self.windows_path(imported)) != 0:
                raise DriverError(f"could not write {name} under {key}")

    def multi_string(self, key, name):
        """The strings of a REG_MULTI_SZ value exactly, empty ones included (the
        list's final NUL yields none); None when the value is missing or of
        another kind."""
        with tempfile.TemporaryDirectory() as scratch:
            exported = Path(scratch) / "key.reg"
            if self.wine("reg", "export", key, self.windows_path(exported), "/y") != 0 or not exported.exists():
                return None
            text = exported.read_bytes().decode("utf-16")
        match = re.search(r'^"' + re.escape(name) + r'"=hex\(7\):((?:[0-9a-fA-F]{2},?\\?\s*)*)', text,
                          re.MULTILINE | re.IGNORECASE)
        if not match:
            return None
        raw = bytes(int(part, 16) for part in re.findall(r"[0-9a-fA-F]{2}", match.group(1)))
        strings = raw.decode("utf-16-le").split("\0")
        # "a\0\0" ends the list after "a": the last two pieces are its terminators.
        return strings[:-2] if len(strings) >= 2 else []

    def registry_value(self, key, name, default=None):
        values = self.registry_values(key)
        if values is None:
            return default
        for value_name, value in values.items():
            if value_name.lower() == name.lower():
                return value
        return default


class Process:
    """A program started by Prefix.start."""

    def __init__(self, popen, name):
        self._popen = popen
        self.name = name
        self.pid = popen.pid

    def running(self):
        return self._popen.poll() is None

    def wait(self, timeout=30):
        """Waits for the end and returns the exit status as wine reports it (see
        status_of); fails if the program is still running after `timeout`."""
        try:
            return self._popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise DriverError(f"{self.name} still running after {timeout} s") from None

    def kill(self):
        if self.running():
            try:
                os.killpg(self._popen.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self._popen.wait()

    @staticmethod
    def status_of(exit_code):
        """The status `wine program.exe` ends with for a Windows exit code: its low
        eight bits (-1 gives 255), except that a non-zero code whose low eight
        bits are all zero (256, 512 ...) gives 1, so it never reads as success."""
        code = exit_code & 0xFFFFFFFF
        low = code & 0xFF
        return low if low != 0 or code == 0 else 1


# ------------------------------------------------------------------ windows

@dataclass
class Rect:
    x: int
    y: int
    width: int
    height: int


def _exact_title_pattern(title):
    # xdotool matches names with a POSIX extended expression, ignoring case;
    # the exact comparison follows in Window.find_all.
    operators = set("[]\\.^$|?*+(){}")
    return "^" + "".join("\\" + char if char in operators else char for char in title) + "$"


class Window:
    """A top-level window on the display, addressed in the logical pixels of the
    program that draws it: a point (x, y) of the window is at (x, y) × scale
    physical pixels from its top-left corner."""

    def __init__(self, display, window_id, title, scale):
        self.display = display
        self.id = window_id
        self.title = title
        self.scale = scale

    @classmethod
    def find_all(cls, display, title, scale=1.0):
        """Every visible window whose title is exactly `title`."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", _exact_title_pattern(title)],
                                env=display.env(), stdin=subprocess.DEVNULL, capture_output=True, text=True)
        windows = []
        for line in result.stdout.split():
            name = subprocess.run(["xdotool", "getwindowname", line], env=display.env(), capture_output=True,
                                  text=True).stdout.rstrip("\n")
            if name == title:
                windows.append(cls(display, line, title, scale))
        return windows

    @classmethod
    def find(cls, display, title, scale=1.0, timeout=20):
        """Waits until exactly one visible window has the title and returns it."""
        def one():
            found = cls.find_all(display, title, scale)
            if len(found) > 1:
                raise DriverError(f"{len(found)} windows titled {title!r}")
            return found[0] if found else None
        return wait_for(one, timeout, f"a window titled {title!r}", interval=0.1)

    def exists(self):
        return any(window.id == self.id for window in Window.find_all(self.display, self.title, self.scale))

    def wait_gone(self, timeout=20):
        wait_for(lambda: not self.exists(), timeout, f"the window {self.title!r} to close", interval=0.1)

    def pid(self):
        return int(self.display.run(["xdotool", "getwindowpid", self.id]).strip())

    def geometry(self):
        """Position and size on the screen, in physical pixels."""
        values = dict(line.split("=", 1) for line in
                      self.display.run(["xdotool", "getwindowgeometry", "--shell", self.id]).split())
        return Rect(int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"]))

    def logical_size(self):
        frame = self.geometry()
        return round(frame.width / self.scale), round(frame.height / self.scale)

    def screen_point(self, x, y):
        """The screen pixel of a logical point of the window: the physical pixel
        that the window's own rounding (physical / scale, to nearest) maps back
        to (x, y)."""
        frame = self.geometry()
        px, py = math.floor(x * self.scale + 0.5), math.floor(y * self.scale + 0.5)
        if not (0 <= px < frame.width and 0 <= py < frame.height):
            raise DriverError(f"({x}, {y}) lies outside the window {self.title!r} ({self.logical_size()} logical)")
        return frame.x + px, frame.y + py

    def _move_arguments(self, x, y):
        # "mousemove --sync" waits for the pointer to move, which it never does
        # when it is there already (xdotool then gives up after 15 s).
        sx, sy = self.screen_point(x, y)
        here = dict(field.split(":", 1) for field in self.display.run(["xdotool", "getmouselocation"]).split())
        if (int(here["x"]), int(here["y"])) == (sx, sy):
            return []
        return ["mousemove", "--sync", str(sx), str(sy)]

    def move_to(self, x, y):
        arguments = self._move_arguments(x, y)
        if arguments:
            self.display.run(["xdotool", *arguments])

    def click(self, x, y, button=1):
        """Moves the pointer to the logical point and clicks there. Wine passes keys
        to a window only once it is active, which a click makes it."""
        self.display.run(["xdotool", *self._move_arguments(x, y), "click", str(button)])

    def key(self, *keys):
        """Presses keys or chords in xdotool's names: "Return", "Tab", "ctrl+v", "alt+F4"."""
        self.display.run(["xdotool", "key", "--delay", "30", "--", *keys])

    def type_text(self, text):
        """Types ASCII text key by key. Other characters have no key of their
        own unless a test maps one (xmodmap): paste them instead."""
        if not text.isascii():
            raise DriverError(f"only ASCII can be typed, paste {text!r} instead")
        self.display.run(["xdotool", "type", "--delay", "30", "--", text])

    def paste(self, text):
        """Puts the text on the clipboard and presses Ctrl+V."""
        self.display.set_clipboard(text)
        self.key("ctrl+v")

    def grab(self):
        """The window's rectangle of the screen as a Frame (see Display.grab)."""
        return self.display.grab(self.geometry())

    def wait_still(self, timeout=10, interval=0.1, region=None):
        """The window's pixels once they have stopped changing: two grabs in a row,
        interval seconds apart, equal and at the same place (only the logical
        rectangle `region` of them, when given: a blinking caret elsewhere does
        not count). A window that has just come up may still be moving to its
        place or drawing its first frame; one that takes input may still be
        working through it."""
        last = [None, None]
        def still():
            geometry = self.geometry()
            frame = self.display.grab(geometry)
            part = self.crop(frame, *region) if region else frame
            settled = last[0] == geometry and last[1] == part
            last[0], last[1] = geometry, part
            return frame if settled else None
        return wait_for(still, timeout, f"the window {self.title!r} to stop changing", interval=interval)

    def presented(self, marker, timeout=20):
        """A frame of the window that reflects every input sent to it so far.

        The handshake goes through the window's own input handling: the
        pointer moves onto `marker` (a logical rectangle of the window holding
        a control with a look of its own under the pointer), the window's pixels
        there must change, then the pointer goes back where it was and they must
        be as before again. The window takes its input in the order sent, so
        the frame that shows the control under the pointer was drawn after
        every earlier input was handled, and the frame that shows it as before
        was drawn after that; it is the one returned, read in the same grab.

        The screen may show a frame older than the earlier input when the
        handshake starts (a box just closed, its owner not yet redrawn
        undarkened): then the first change seen is that input's frame, not the
        pointer's, and the look before never comes back. So a round that does
        not end where it began is followed by another from what the screen
        shows then, each given twice the time of the one before; a round that
        ends where it began was answered by the window after all earlier input.
        No time is guessed at: a slow window only costs rounds (timeout only
        bounds a window that never answers). The window must be enabled, the
        marker uncovered and not under the pointer already.
        Returns the Frame; the pointer ends where it was."""
        here = dict(field.split(":", 1) for field in self.display.run(["xdotool", "getmouselocation"]).split())
        back = (int(here["x"]), int(here["y"]))
        deadline = time.monotonic() + timeout
        round_time = 2.0
        while True:
            geometry = self.geometry()
            left, top = self.frame_point(marker[0], marker[1])
            right, bottom = self.frame_point(marker[0] + marker[2], marker[1] + marker[3])
            area = Rect(geometry.x + left, geometry.y + top, right - left, bottom - top)
            if area.x <= back[0] < area.x + area.width and area.y <= back[1] < area.y + area.height:
                raise DriverError(f"the pointer rests on the marker {marker} of {self.title!r} already")
            before = self.display.grab(area)
            over = self.screen_point(marker[0] + marker[2] // 2, marker[1] + marker[3] // 2)
            self.display.run(["xdotool", "mousemove", "--sync", str(over[0]), str(over[1])])
            wait_for(lambda: self.display.grab(area) != before, max(deadline - time.monotonic(), 0),
                     f"the window {self.title!r} to show the pointer over {marker}", interval=0.01)
            self.display.run(["xdotool", "mousemove", "--sync", str(back[0]), str(back[1])])

            def restored():
                if self.display.grab(area) != before:
                    return None
                frame = self.display.grab(self.geometry())
                return frame if self.crop(frame, *marker) == before else None

            left_time = deadline - time.monotonic()
            try:
                return wait_for(restored, max(min(round_time, left_time), 0),
                                f"the window {self.title!r} to show {marker} as before", interval=0.01)
            except DriverError:
                if round_time >= left_time:
                    raise
            round_time *= 2

    def frame_point(self, x, y):
        """The pixel of a Frame grabbed from this window that shows the logical point (x, y)."""
        return math.floor(x * self.scale + 0.5), math.floor(y * self.scale + 0.5)

    def crop(self, frame, x, y, width, height):
        """The part of a Frame grabbed from this window that shows a logical rectangle."""
        left, top = self.frame_point(x, y)
        right, bottom = self.frame_point(x + width, y + height)
        return frame.crop(left, top, right - left, bottom - top)

    def screenshot(self, path):
        """Saves the window's rectangle of the screen as a PNG and returns its path.
        Xvfb has no compositor: per-pixel alpha shows blended over black."""
        frame = self.geometry()
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        self.display.run(["import", "-window", "root", "-crop", f"{frame.width}x{frame.height}+{frame.x}+{frame.y}",
                          "+repage", str(path)])
        return path


# ------------------------------------------------------------------ screen pixels

class Frame:
    """Pixels grabbed from the screen: rows of RGB bytes, top row first."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise DriverError(f"({x}, {y}) lies outside a {self.width} x {self.height} frame")
        at = (y * self.width + x) * 3
        return tuple(self.rgb[at:at + 3])

    def crop(self, x, y, width, height):
        rows = [self.rgb[((y + row) * self.width + x) * 3:((y + row) * self.width + x + width) * 3]
                for row in range(height)]
        return Frame(width, height, b"".join(rows))

    def save_png(self, path):
        """Writes the frame as an 8-bit RGB PNG and returns its path."""
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        stride = self.width * 3
        raw = b"".join(b"\0" + self.rgb[row * stride:(row + 1) * stride] for row in range(self.height))
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                         + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
        return path

    def __eq__(self, other):
        return isinstance(other, Frame) and (self.width, self.height, self.rgb) == (other.width, other.height, other.rgb)

    def __hash__(self):
        return hash((self.width, self.height, self.rgb))


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, up to the colour masks.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class _XConnection:
    """One Xlib connection to the display, for reading its pixels (XGetImage)."""

    _ALL_PLANES = 0xFFFFFFFFFFFFFFFF
    _Z_PIXMAP = 2

    def __init__(self, name):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XGetImage.restype = ctypes.POINTER(_XImage)
        self.lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.lib.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(name.encode())
        if not self.display:
            raise DriverError(f"cannot open the display {name}")
        self.root = self.lib.XDefaultRootWindow(self.display)

    def grab(self, rect):
        image = self.lib.XGetImage(self.display, self.root, rect.x, rect.y, rect.width, rect.height,
                                   self._ALL_PLANES, self._Z_PIXMAP)
        if not image:
            raise DriverError(f"cannot read the screen at {rect}")
        try:
            info = image.contents
            if info.bits_per_pixel != 32 or (info.red_mask, info.green_mask, info.blue_mask) != (0xFF0000, 0xFF00, 0xFF):
                raise DriverError(f"unexpected pixel format: {info.bits_per_pixel} bits per pixel")
            raw = ctypes.string_at(info.data, info.bytes_per_line * info.height)
        finally:
            self.lib.XDestroyImage(image)
        rows = []
        for row in range(rect.height):
            line = raw[row * info.bytes_per_line:row * info.bytes_per_line + rect.width * 4]
            # Little-endian 32-bit pixels: B, G, R, unused.
            rgb = bytearray(rect.width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows.append(bytes(rgb))
        return Frame(rect.width, rect.height, b"".join(rows))

    def close(self):
        self.lib.XCloseDisplay(self.display)


# ------------------------------------------------------------------ registry export files

def _full_key_name(key):
    roots = {"HKLM": "HKEY_LOCAL_MACHINE", "HKCU": "HKEY_CURRENT_USER", "HKCR": "HKEY_CLASSES_ROOT",
             "HKU": "HKEY_USERS", "HKCC": "HKEY_CURRENT_CONFIG"}
    root, _, rest = key.partition("\\")
    root = roots.get(root.upper(), root.upper())
    return root + ("\\" + rest if rest else "")


def _unquote(text, start):
    """The string that starts after the quote at text[start]; returns it and the
    index after its closing quote."""
    out, index = [], start + 1
    while index < len(text):
        char = text[index]
        if char == "\\" and index + 1 < len(text):
            out.append(text[index + 1])
            index += 2
        elif char == '"':
            return "".join(out), index + 1
        else:
            out.append(char)
            index += 1
    raise ValueError(f"unterminated string in {text!r}")


def _decode_value(data):
    if data.startswith('"'):
        return _unquote(data, 0)[0]
    if data.startswith("dword:"):
        return int(data[6:], 16)
    match = re.match(r"^hex(?:\(([0-9a-fA-F]+)\))?:(.*)$", data)
    if not match:
        raise ValueError(f"unknown registry value {data!r}")
    kind = int(match.group(1) or "3", 16)
    raw = bytes(int(part, 16) for part in match.group(2).replace(" ", "").split(",") if part)
    if kind in (1, 2):  # REG_SZ, REG_EXPAND_SZ as hex
        return raw.decode("utf-16-le").split("\0")[0]
    if kind == 7:  # REG_MULTI_SZ
        return [item for item in raw.decode("utf-16-le").split("\0") if item]
    if kind == 4:
        return int.from_bytes(raw[:4], "little")
    if kind == 11:  # REG_QWORD
        return int.from_bytes(raw[:8], "little")
    return raw


def parse_registry_export(data):
    """Reads a registry export ("Windows Registry Editor Version 5.00", UTF-16LE
    with byte-order mark) into {full key name: {value name: value}}: strings as
    str, DWORD and QWORD as int, multi-strings as a list, other kinds as bytes."""
    text = data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data.decode("utf-8-sig")
    lines, pending = [], ""
    for line in text.splitlines():
        line = pending + line.strip() if pending else line
        if line.endswith("\\") and not line.startswith("["):
            pending = line[:-1]
            continue
        pending = ""
        lines.append(line)
    keys, current = {}, None
    for line in lines:
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1], {})
        elif current is not None and line.startswith("@="):
            current[""] = _decode_value(line[2:])
        elif current is not None and line.startswith('"'):
            name, after = _unquote(line, 0)
            if line[after:after + 1] != "=":
                raise ValueError(f"bad registry line {line!r}")
            current[name] = _decode_value(line[after + 1:])
    return keys
