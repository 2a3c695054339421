#!/usr/bin/python3
"""The end-to-end driver checked against a program that writes down what it
receives (win/InputProbe.cpp, a toolkit window with the installer's manifest):
clicks land on the logical point asked for at scale 1 and at 192 DPI, typed
ASCII and pasted Chinese arrive whole, the exit status comes back as wine
reports it, a screenshot shows the window, and registry values and files of
the prefix read back exactly.

Usage: probe_test.py --probe InputProbe.exe --prefixes DIR --artifacts DIR
"""

import argparse
import os
import signal
import subprocess
import sys
import threading
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from driver import Display, DriverError, Prefix, Process, Window  # noqa: E402

TITLE = "Skarn输入探针"
LOGICAL_SIZE = (400, 300)
MARKER = (300, 200, 60, 60)  # the probe's gold square, logical x, y, width, height
GOLD = (230, 194, 126)
INK = (31, 28, 25)

options = None


class ProbeLog:
    """The probe's log: one event per line, "name<TAB>key=value<TAB>..."."""

    def __init__(self, locate):
        self.locate = locate  # gives the log's Unix path, looked up afresh each time

    def events(self):
        path = self.locate()
        if not path.exists():
            return []
        result = []
        for line in path.read_text(encoding="utf-8").splitlines():
            name, *fields = line.split("\t")
            result.append((name, dict(field.split("=", 1) for field in fields)))
        return result

    def wait_count(self, name, count, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            found = [fields for event, fields in self.events() if event == name]
            if len(found) >= count:
                return found
            if time.monotonic() > deadline:
                raise DriverError(f"{len(found)} '{name}' events after {timeout} s, expected {count}: {self.events()}")
            time.sleep(0.05)


def pixel(png, x, y):
    text = subprocess.run(["convert", str(png), "-format", f"%[fx:int(255*p{{{x},{y}}}.r+0.5)] "
                           f"%[fx:int(255*p{{{x},{y}}}.g+0.5)] %[fx:int(255*p{{{x},{y}}}.b+0.5)]", "info:"],
                          capture_output=True, text=True, check=True).stdout
    return tuple(int(value) for value in text.split())


def png_size(png):
    text = subprocess.run(["identify", "-format", "%w %h", str(png)], capture_output=True, text=True,
                          check=True).stdout
    return tuple(int(value) for value in text.split())


class DriverOnProbeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Large enough for the installer's expanded window at twice the size.
        cls.display = Display(2400, 1600).start()
        prefixes = Path(options.prefixes)
        cls.prefixes = {dpi: Prefix(prefixes / f"prefix-{dpi}", cls.display, log_pixels=dpi).create()
                        for dpi in (96, 192)}
        for prefix in cls.prefixes.values():
            prefix.start_server()

    @classmethod
    def tearDownClass(cls):
        for prefix in cls.prefixes.values():
            prefix.stop_server()
        cls.display.stop()

    def drive_probe(self, dpi, exit_code):
        prefix = self.prefixes[dpi]
        # The log goes to a folder of drive C: that the program names in other
        # letter case than it has, as Windows paths ignore case; the file itself
        # is made by the program, with the name as given.
        folder = prefix.unix_path(r"C:\users\Public") / "探针"
        folder.mkdir(exist_ok=True)
        log_path = r"c:\USERS\public\探针\Probe.log"
        for old in folder.iterdir():
            old.unlink()
        log = ProbeLog(lambda: prefix.unix_path(log_path))
        program = prefix.start(options.probe, [log_path, exit_code])
        try:
            window = Window.find(self.display, TITLE, scale=prefix.scale)
            self.assertEqual(prefix.unix_path(log_path), folder / "Probe.log")
            (start,) = log.wait_count("start", 1)
            self.assertEqual(int(start["dpi"]), dpi)
            self.assertAlmostEqual(float(start["scale"]), prefix.scale)
            self.assertEqual(int(start["acp"]), 65001)
            self.assertEqual(start["monitor"], f"{self.display.width}x{self.display.height}")
            frame = window.geometry()
            self.assertEqual((frame.width, frame.height), (LOGICAL_SIZE[0] * dpi // 96, LOGICAL_SIZE[1] * dpi // 96))
            self.assertEqual(window.logical_size(), LOGICAL_SIZE)

            # Corners, the middle, and points inside and beside the marker.
            points = [(0, 0), (399, 299), (200, 150), (120, 80), (300, 200), (359, 259), (299, 199), (1, 298)]
            for x, y in points:
                window.click(x, y)
            downs = log.wait_count("down", len(points))
            self.assertEqual([(int(d["x"]), int(d["y"])) for d in downs], points)
            self.assertEqual([up["inside"] for up in log.wait_count("up", len(points))], ["yes"] * len(points))
            with self.assertRaises(DriverError):
                window.click(400, 10)

            typed = "Skarn 1.1:\\Games_#%"
            window.type_text(typed)
            chars = log.wait_count("char", len(typed))
            self.assertEqual("".join(chr(int(c["code"])) for c in chars), typed)
            with self.assertRaises(DriverError):
                window.type_text("中文")

            texts = ["D:\\游戏\\Skarn启动器", "中文路径 测试"]
            for number, text in enumerate(texts, 1):
                window.paste(text)
                log.wait_count("paste", number)
            self.assertEqual([p["text"] for p in log.wait_count("paste", len(texts))], texts)

            shot = window.screenshot(Path(options.artifacts) / f"probe-{dpi}dpi.png")
            self.assertEqual(png_size(shot), (frame.width, frame.height))
            scale = prefix.scale
            marker_middle = (int((MARKER[0] + MARKER[2] / 2) * scale), int((MARKER[1] + MARKER[3] / 2) * scale))
            for (x, y), colour in [(marker_middle, GOLD), ((int(100 * scale), int(100 * scale)), INK),
                                   ((int(MARKER[0] * scale) - 2, int(MARKER[1] * scale) - 2), INK)]:
                actual = pixel(shot, x, y)
                self.assertTrue(all(abs(a - b) <= 3 for a, b in zip(actual, colour)), f"{actual} at {x},{y}")

            window.key("Escape")
            status = program.wait(30)
            self.assertEqual(status, Process.status_of(exit_code))
            window.wait_gone()
        finally:
            program.kill()

    def test_scale_1(self):
        self.drive_probe(96, -1)

    def test_192_dpi(self):
        self.drive_probe(192, 0)

    def test_registry_values_read_back_exactly(self):
        prefix = self.prefixes[96]
        key = r"HKLM\Software\SkarnE2E\探针"
        for arguments in (["/v", "安装路径", "/t", "REG_SZ", "/d", "C:\\游戏\\Skarn"],
                          ["/v", "TdrDelay", "/t", "REG_DWORD", "/d", "60"],
                          ["/v", "Lines", "/t", "REG_MULTI_SZ", "/d", "a\\0b"],
                          ["/ve", "/d", "default"]):
            self.assertEqual(prefix.wine("reg", "add", key, *arguments, "/f"), 0)
        self.assertEqual(prefix.registry_values(key),
                         {"安装路径": "C:\\游戏\\Skarn", "TdrDelay": 60, "Lines": ["a", "b"], "": "default"})
        self.assertEqual(prefix.registry_value(r"hklm\software\skarne2e\探针", "tdrdelay"), 60)
        self.assertIsNone(prefix.registry_values(r"HKLM\Software\SkarnE2E\absent"))
        self.assertEqual(prefix.registry_value(key, "absent", "none"), "none")


class FrozenDesktopProcess:
    """Stops the first desktop process (explorer.exe /desktop) of a prefix as it
    starts and lets it go `seconds` later: a desktop process slow to come up,
    as on a busy machine, without a busy machine. It is stopped once its server
    counts it started (its kernel32.dll is mapped, which the Windows side of its
    start does after that), from when a program that started it waits only so
    long, and before it could load its display driver. Leaving the block waits
    for the end of the freeze (or of the search, a minute without one)."""

    def __init__(self, prefix, seconds):
        self.prefix, self.seconds = prefix, seconds
        self.frozen = None
        self._abandon = threading.Event()
        self._thread = threading.Thread(target=self._freeze, daemon=True)

    def _desktop_process(self):
        wanted = f"WINEPREFIX={self.prefix.path}".encode()
        for name in os.listdir("/proc"):
            if not name.isdigit():
                continue
            try:
                if b"explorer.exe\0/desktop" in Path("/proc", name, "cmdline").read_bytes() and \
                        wanted in Path("/proc", name, "environ").read_bytes().split(b"\0"):
                    return int(name)
            except OSError:
                continue
        return None

    @staticmethod
    def _started(pid):
        try:
            return b"kernel32.dll" in Path("/proc", str(pid), "maps").read_bytes().lower()
        except OSError:
            return False

    def _freeze(self):
        deadline = time.monotonic() + 60
        pid = None
        while not self._abandon.is_set() and time.monotonic() < deadline:
            if pid is None or not Path("/proc", str(pid)).exists():
                pid = self._desktop_process()
            if pid is not None and self._started(pid):
                try:
                    os.kill(pid, signal.SIGSTOP)
                    self.frozen = pid
                    self._abandon.wait(self.seconds)
                finally:
                    os.kill(pid, signal.SIGCONT)
                return
            time.sleep(0.001)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, exception_type, *exception):
        if exception_type is not None:
            self._abandon.set()
        self._thread.join()


class SlowDesktopProcessTest(unittest.TestCase):
    """A program that needs the desktop while no desktop process runs starts one
    and waits for it, 10 s at most for some; past that it goes on with Wine's
    null display driver, and its made-up 1024 x 768 monitor, written first, is
    what every later program of the server reads. Both ways a prefix's server is
    started for tests (the driver's and scripts/lib/common.sh's) must bring the
    desktop process up themselves, however slowly it comes, so that the
    programs then see the display's monitor and make their windows."""

    SECONDS = 12
    COMMON_SH = Path(__file__).resolve().parents[2] / "scripts" / "lib" / "common.sh"

    def setUp(self):
        self.display = Display(1800, 1000).start()
        self.addCleanup(self.display.stop)
        self.prefix = Prefix(Path(options.prefixes) / "prefix-96", self.display).create()
        self.prefix.stop_server()
        self.addCleanup(self.prefix.stop_server)

    def check_server_start(self, start):
        with FrozenDesktopProcess(self.prefix, self.SECONDS) as frozen:
            start()
        # Nothing else ran while the desktop process was stopped: a program left
        # waiting for it would have given up by now.
        self.assertIsNotNone(frozen.frozen, "the server came up without a desktop process")
        log_path = Path(options.artifacts) / "slow-desktop-probe.log"
        log_path.unlink(missing_ok=True)
        program = self.prefix.start(options.probe, [self.prefix.windows_path(log_path), 0])
        try:
            Window.find(self.display, TITLE)
            (start_event,) = ProbeLog(lambda: log_path).wait_count("start", 1)
            self.assertEqual(start_event["monitor"], f"{self.display.width}x{self.display.height}")
        finally:
            program.kill()

    def test_the_driver_starts_the_server(self):
        self.check_server_start(self.prefix.start_server)

    def test_the_scripts_start_the_server(self):
        def serve():
            subprocess.run(["bash", "-c", f'source "{self.COMMON_SH}" && skarn_wine_serve "{self.prefix.path}"'],
                           env=self.display.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True, timeout=180)
        self.check_server_start(serve)


def main():
    global options
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--probe", required=True)
    parser.add_argument("--prefixes", required=True)
    parser.add_argument("--artifacts", required=True)
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
