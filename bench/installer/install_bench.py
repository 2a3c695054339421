#!/usr/bin/python3
"""The installer's own benchmarks under Wine, in a bare prefix on a private Xvfb,
driven with real input (tests/e2e/driver.py):

1. Install time. SkarnLauncherBench.exe (the installer with the full-size
   benchmark package as "LAUNCHER") from the install click to the finish page,
   against skarn-extract.exe extracting and verifying the same package, runs
   alternating (ours, peer, peer, ours, ...), medians.
   - The click: the pointer rests on the install button first (its hover look
     is drawn and settles); then the press and the release go to the X server
     through XTest on the driver's own connection, and the click's time is when
     XSync returns, that is when the server has taken both and handed them on.
   - The finish page: the driver asks the X server to report every change of
     the installer window's pixels (DAMAGE); after each report it reads back
     the two pixels that tell the pages apart (the open button's lower half,
     the install button's upper half). The finish time is when the report
     arrived after which those pixels show the finish page: the frame as it
     reached the display, not a moment the installer itself reports.
   - The peer: the time from starting `wine skarn-extract.exe` to its end
     (process start included), and the extraction time it prints itself
     (process start excluded). The target is held against the former (the
     peer's run as a program, as the extraction benchmark times it); the
     ratio against the latter, stricter, is printed beside it.
   The same again at scale 2, in a prefix at 192 DPI, against the same
   peer run in that prefix.
2. Responsiveness. Separate runs of the same installation with
   ResponsivenessProbe.exe in the same prefix sending WM_NULL to the window
   every 10 ms; the sends that started between the click and the finish page
   count: their 99th percentile (nearest rank) and maximum, per run and pooled.
3. The welcome page's frame: WelcomeFrameBench.exe in the same prefix.
4. Not timed: at scale 1 and 2, one more installation followed frame by frame
   as the end-to-end tests follow it, each frame of the progress page read
   against the page drawn by the installer's own window for every report
   (tests/e2e/progress_reading.py): each must show a report's text over the bar
   of that report or of the one before.

Before each run the files of the previous one are removed, the scratch file
system is synced, and the run waits until 3 s have passed (SETTLE_SECONDS
says why), so that no run pays for another's writing and both sides write
into memory in the same state. Every
installation is checked: the finish page (not the failure box), exit status 0,
every package file with its size, "uninst.exe" and "installConfig.ini"; the
peer's files likewise.

Usage: install_bench.py --installer SkarnLauncherBench.exe --extract skarn-extract.exe
           --probe ResponsivenessProbe.exe --frame-bench WelcomeFrameBench.exe
           --progress-reference ProgressReference.exe
           --package launcher.pkg --listing entries.txt --scratch DIR [--runs 5] [--probe-runs 3]
"""

import argparse
import contextlib
import ctypes
import math
import re
import select
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
from driver import Display, DriverError, Prefix, Process, Window, wait_for  # noqa: E402
from installer import DEFAULT_INSTALL_PATH, InstallerRun, Points, reset_install_state  # noqa: E402
from progress_reading import ProgressReferences  # noqa: E402

# Beside the installation, so that both sides write into the same folder.
PEER_OUTPUT = r"C:\Program Files\SkarnLauncherPeer"
# How long a timed run waits after the files of the run before were removed.
# This machine's host takes back memory that has been free for about 2 s (free
# page reporting), and memory it took back costs a fault when it is used again:
# a run that started within 2 s of removing 375 MB of files wrote its files up
# to twice as fast as one that started later. Both sides wait the same, longer
# time, so that both write into memory in the same state.
SETTLE_SECONDS = 3.0


# ------------------------------------------------------------------ the X server's side


def agree_and_wait_for_the_tick(run):
    """Ticks the agreement and waits until the tick is drawn: before that an
    install click only brings the agreement's reminder."""
    x, y = run.window.frame_point(*Points.AGREEMENT)
    unticked = run.grab().crop(x - 10, y - 10, 20, 20)
    run.agree()
    wait_for(lambda: run.grab().crop(x - 10, y - 10, 20, 20) != unticked, 30, "the agreement's tick")

class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class XWatch:
    """One connection to the display: clicks through XTest, pixel reads, and the
    DAMAGE reports of one window."""

    _DAMAGE_REPORT_NON_EMPTY = 3
    _Z_PIXMAP = 2

    def __init__(self, display_name):
        self.x = ctypes.CDLL("libX11.so.6")
        self.damage_lib = ctypes.CDLL("libXdamage.so.1")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        d = self.damage_lib
        d.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        d.XDamageCreate.restype = ctypes.c_ulong
        d.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        d.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        d.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        t = self.xtest
        t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]

        self.display = x.XOpenDisplay(display_name.encode())
        if not self.display:
            raise DriverError(f"cannot open the display {display_name}")
        self.root = x.XDefaultRootWindow(self.display)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not d.XDamageQueryExtension(self.display, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise DriverError("the display has no DAMAGE extension")
        self.damage_notify = event_base.value  # XDamageNotify is the extension's event 0
        self.damage = 0
        self.event = (ctypes.c_long * 24)()

    def close(self):
        self.unwatch()
        self.x.XCloseDisplay(self.display)

    def move(self, x, y):
        self.xtest.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x.XSync(self.display, 0)

    def click(self):
        """Presses and releases the first button where the pointer is; returns
        (monotonic, wall-clock) time once the server has taken both."""
        self.xtest.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtest.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x.XSync(self.display, 0)
        return time.monotonic(), time.time()

    def pixel(self, x, y):
        image = self.x.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFFFFFFFFFF, self._Z_PIXMAP)
        if not image:
            raise DriverError(f"cannot read the screen at ({x}, {y})")
        try:
            data = image.contents.data
            return data[2], data[1], data[0]  # little-endian 32-bit pixel: B, G, R, unused
        finally:
            self.x.XDestroyImage(image)

    def watch(self, window_id):
        self.unwatch()
        self.damage = self.damage_lib.XDamageCreate(self.display, window_id, self._DAMAGE_REPORT_NON_EMPTY)
        self.x.XSync(self.display, 0)

    def unwatch(self):
        if self.damage:
            self.damage_lib.XDamageDestroy(self.display, self.damage)
            self.x.XSync(self.display, 0)
            self.damage = 0

    def wait_damage(self, timeout):
        """Waits for the watched window's next DAMAGE report; returns its
        monotonic arrival time, or None after timeout seconds. The damage is
        taken back at once, so that the next change reports again."""
        deadline = time.monotonic() + timeout
        fd = self.x.XConnectionNumber(self.display)
        while True:
            while self.x.XPending(self.display):
                self.x.XNextEvent(self.display, self.event)
                if ctypes.cast(self.event, ctypes.POINTER(ctypes.c_int))[0] == self.damage_notify:
                    arrived = time.monotonic()
                    # Drain what else is queued: one report per wake-up is enough.
                    while self.x.XPending(self.display):
                        self.x.XNextEvent(self.display, self.event)
                    self.damage_lib.XDamageSubtract(self.display, self.damage, 0, 0)
                    self.x.XFlush(self.display)
                    return arrived
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([fd], [], [], left)


# ------------------------------------------------------------------ runs

class Bench:
    def __init__(self, options, display, prefix):
        self.options = options
        self.display = display
        self.prefix = prefix
        self.scratch = Path(options.scratch)
        self.listing = [(name, int(size)) for name, size in
                        (line.split("\t") for line in Path(options.listing).read_text().splitlines() if line)]
        self.xwatch = XWatch(display.name)
        self.cleared = time.monotonic()
        self.frames = 0

    def clear_outputs(self):
        """Takes back what earlier runs wrote (the installation, its registry
        entries and shortcuts, the peer's files), then writes back whatever is
        still unwritten on the scratch file system: no run pays for the
        writing or the removal of another one's files."""
        reset_install_state(self.prefix)
        _remove_tree(self.prefix.unix_path(PEER_OUTPUT))
        subprocess.run(["sync", "-f", str(self.scratch)], check=True)
        self.cleared = time.monotonic()

    def settle(self):
        """Waits until SETTLE_SECONDS have passed since clear_outputs."""
        time.sleep(max(0.0, self.cleared + SETTLE_SECONDS - time.monotonic()))

    # --- checks

    def check_files(self, folder, extra=()):
        """Every package file with its size below the Unix folder, and the extra names."""
        folder = Path(folder)
        for name, size in self.listing:
            path = folder / name
            if not path.is_file() or path.stat().st_size != size:
                raise DriverError(f"{path}: missing or not {size} bytes")
        for name in extra:
            if not (folder / name).is_file():
                raise DriverError(f"{folder / name} missing")

    # --- one installation through the window

    def install(self, label, probe=False):
        """One installation of the full-size package from the install click to
        the finish page. Returns (seconds, probe samples or None); self.frames
        is then how many changes of the window's pixels were reported meanwhile
        (about the frames it presented)."""
        self.clear_outputs()
        log = self.scratch / f"installer-{label}.log"
        log.unlink(missing_ok=True)
        run = InstallerRun(self.prefix, self.options.installer, log=log)
        probe_process = None
        try:
            run.wait_page("welcome", timeout=60)
            agree_and_wait_for_the_tick(run)
            samples_file = self.scratch / f"probe-{label}.txt"
            stop_file = self.scratch / f"probe-{label}.stop"
            if probe:
                samples_file.unlink(missing_ok=True)
                stop_file.unlink(missing_ok=True)
                probe_log = self.scratch / f"probe-{label}.log"
                probe_log.unlink(missing_ok=True)
                probe_process = self.prefix.start(Path(self.options.probe).resolve(),
                                                  [self.prefix.windows_path(samples_file),
                                                   self.prefix.windows_path(stop_file)], log=probe_log)
                wait_for(lambda: probe_log.exists() and "probing" in probe_log.read_text(errors="replace"), 30,
                         "the probe to find the window")
            # The pointer rests on the button first: its hover look is drawn and
            # the window is idle again when the click comes.
            self.xwatch.move(*run.window.screen_point(*Points.INSTALL))
            time.sleep(0.5)
            self.settle()
            geometry = run.window.geometry()
            open_point = run.window.screen_point(*InstallerRun.OPEN_BUTTON_BOTTOM)
            install_point = run.window.screen_point(*InstallerRun.INSTALL_BUTTON_TOP)
            self.xwatch.watch(int(run.window.id))
            clicked, clicked_wall = self.xwatch.click()
            finished = None
            self.frames = 0
            while finished is None:
                arrived = self.xwatch.wait_damage(timeout=2.0)
                if arrived is not None:
                    self.frames += 1
                    if (InstallerRun.is_bright(self.xwatch.pixel(*open_point))
                            and not InstallerRun.is_bright(self.xwatch.pixel(*install_point))):
                        finished = arrived
                    continue
                if time.monotonic() - clicked > 300:
                    raise DriverError("no finish page 300 s after the install click")
                if not run.process.running():
                    raise DriverError(f"the installer ended during the installation (see {log})")
                if Window.find_all(self.display, "提示"):
                    raise DriverError(f"a message box instead of the finish page (see {log})")
            self.xwatch.unwatch()
            finished_wall = clicked_wall + (finished - clicked)
            samples = None
            if probe_process is not None:
                stop_file.touch()
                if probe_process.wait(60) != 0:
                    raise DriverError(f"the probe failed (see {probe_log})")
                samples = [(int(start) / 1e6, int(latency) / 1e3, state == "ok")
                           for start, latency, state in
                           (line.split() for line in samples_file.read_text().splitlines() if line)]
                samples = [(start - clicked_wall, latency, ok) for start, latency, ok in samples
                           if clicked_wall <= start <= finished_wall]
            if run.window.geometry() != geometry:
                raise DriverError("the window moved or changed its size during the installation")
            run.click(Points.CLOSE)
            status = run.wait_exit(60)
            if status != Process.status_of(0):
                raise DriverError(f"the installer ended with status {status} (see {log})")
            self.check_files(self.prefix.unix_path(DEFAULT_INSTALL_PATH), extra=("uninst.exe", "installConfig.ini"))
            return finished - clicked, samples
        finally:
            self.xwatch.unwatch()
            if probe_process is not None:
                probe_process.kill()
            run.kill()

    # --- the progress page, read frame by frame (not timed)

    def read_progress_frames(self):
        """One more installation, followed frame by frame as the end-to-end
        tests follow it (the process stopped while each frame is grabbed), each
        frame of the progress page read against the page drawn by the
        installer's own window for every report (tests/e2e/progress_reading.py)."""
        self.clear_outputs()
        label = f"frames-{self.prefix.log_pixels}"
        references = ProgressReferences(self.prefix, self.options.progress_reference, self.scratch / label)
        references.render(len(self.listing))
        log = self.scratch / f"installer-{label}.log"
        log.unlink(missing_ok=True)
        run = InstallerRun(self.prefix, self.options.installer, log=log)
        try:
            run.wait_page("welcome", timeout=60)
            agree_and_wait_for_the_tick(run)
            run.install()
            frames, end = run.watch_installation(timeout=900)
            if end != "finish":
                raise DriverError(f"a message box instead of the finish page (see {log})")
            readings = references.check(run.window, frames, self.scratch / label)
        finally:
            run.kill()
        bands = [references.band(run.window, frame).rgb for frame in frames]
        shown = 1 + sum(1 for before, after in zip(bands, bands[1:]) if before != after)
        behind = sum(1 for text, bar in readings if bar < text)
        last = "the last report whole" if readings[-1][0] == references.last_report else "no frame of the last report"
        print(f"\nProgress page at scale {self.prefix.scale:g}, followed frame by frame: {len(frames)} grabs of "
              f"{shown} frames, each a report's text over that report's bar ({len(readings) - behind} grabs) or "
              f"the one before ({behind}); {last} before the finish page", flush=True)

    # --- the peer

    def extract(self, label):
        """skarn-extract.exe on the same package, into a folder beside the
        installation's. Returns (whole process seconds, its own extraction
        seconds)."""
        out = self.prefix.unix_path(PEER_OUTPUT)
        self.clear_outputs()
        log = self.scratch / f"extract-{label}.log"
        log.unlink(missing_ok=True)
        self.settle()
        started = time.monotonic()
        process = self.prefix.start(Path(self.options.extract).resolve(),
                                    [self.prefix.windows_path(self.options.package), PEER_OUTPUT], log=log)
        status = process.wait(300)
        whole = time.monotonic() - started
        if status != 0:
            raise DriverError(f"skarn-extract failed with status {status} (see {log})")
        match = re.search(r"extracted in ([0-9.]+) s", log.read_text(errors="replace"))
        if not match:
            raise DriverError(f"skarn-extract printed no time (see {log})")
        self.check_files(out)
        return whole, float(match.group(1))


def _remove_tree(path):
    if Path(path).exists():
        shutil.rmtree(path)


def percentile(values, fraction):
    """Nearest rank."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


def time_installs(bench, runs):
    """Install time, alternating with the peer: one round first to warm the
    page cache and the prefix, not counted. Returns (ours, the peer's whole
    process, the peer's own extraction, frames), each a list of runs."""
    bench.install("warm-up")
    bench.extract("warm-up")
    ours, peer_whole, peer_own, frames = [], [], [], []
    for index in range(runs):
        order = ("ours", "peer") if index % 2 == 0 else ("peer", "ours")
        for side in order:
            if side == "ours":
                seconds, _ = bench.install(f"run{index + 1}")
                ours.append(seconds)
                frames.append(bench.frames)
            else:
                whole, own = bench.extract(f"run{index + 1}")
                peer_whole.append(whole)
                peer_own.append(own)
        print(f"  run {index + 1} at scale {bench.prefix.scale:g}: install click to finish page {ours[-1]:.3f} s; "
              f"skarn-extract {peer_whole[-1]:.3f} s as a process, {peer_own[-1]:.3f} s extracting", file=sys.stderr,
              flush=True)
    return ours, peer_whole, peer_own, frames


def print_install_times(bench, options, ours, peer_whole, peer_own, frames):
    median_ours = statistics.median(ours)
    median_whole = statistics.median(peer_whole)
    median_own = statistics.median(peer_own)
    print(f"\nInstall time under Wine at scale {bench.prefix.scale:g} ({bench.prefix.log_pixels} DPI), "
          f"{len(bench.listing)} files, {sum(size for _, size in bench.listing):,} bytes, package "
          f"{Path(options.package).stat().st_size:,} bytes, {options.runs} alternating runs:")
    print(f"  SkarnLauncherBench, install click to finish page: median {median_ours:.3f} s "
          f"(best {min(ours):.3f}, all {' '.join(f'{v:.3f}' for v in ours)}), "
          f"about {statistics.median(frames):.0f} frames presented meanwhile")
    print(f"  skarn-extract.exe, its own extraction time:       median {median_own:.3f} s "
          f"(best {min(peer_own):.3f})")
    print(f"  skarn-extract.exe, whole process from wine start: median {median_whole:.3f} s "
          f"(best {min(peer_whole):.3f})")
    print(f"  ratio of medians, ours / the peer's process: {median_ours / median_whole:.3f} (target <= 1.15; "
          f"bests {min(ours) / min(peer_whole):.3f})")
    print(f"  ratio of medians, ours / the peer's extraction alone: {median_ours / median_own:.3f} "
          f"(bests {min(ours) / min(peer_own):.3f}; stricter: the installer's own steps besides the "
          f"extraction, its 50 ms wait and its finish frame against the peer without its start)", flush=True)


def print_responsiveness(bench, probe_runs):
    pooled = []
    print(f"\nResponsiveness while installing: WM_NULL by SendMessageTimeout every 10 ms, "
          f"{probe_runs} runs, the sends between the click and the finish page:")
    for index in range(probe_runs):
        seconds, samples = bench.install(f"probe{index + 1}", probe=True)
        latencies = [latency for _, latency, _ in samples]
        if not latencies:
            raise DriverError("the probe sent nothing during the installation")
        worst = max(samples, key=lambda sample: sample[1])
        print(f"  run {index + 1}: {len(samples)} sends over {seconds:.3f} s, median "
              f"{statistics.median(latencies):.2f} ms, p99 {percentile(latencies, 0.99):.2f} ms, max "
              f"{worst[1]:.2f} ms ({worst[0]:.3f} s after the click)"
              f"{'' if all(ok for _, _, ok in samples) else ', some sends timed out'}")
        pooled.extend(latencies)
    print(f"  pooled: {len(pooled)} sends, p99 {percentile(pooled, 0.99):.2f} ms (target <= 50), max "
          f"{max(pooled):.2f} ms (target <= 200)", flush=True)


@contextlib.contextmanager
def benched_prefix(options, display, path, log_pixels=96):
    """A Bench in a bare prefix at `path` on `display`, its server started
    afresh; at the end the last run's files (the size of the package) are
    removed and the server is stopped."""
    prefix = Prefix(path, display, log_pixels=log_pixels).create()
    prefix.stop_server()
    prefix.start_server()
    bench = None
    try:
        bench = Bench(options, display, prefix)
        yield bench
        bench.clear_outputs()
    finally:
        if bench is not None:
            bench.xwatch.close()
        prefix.stop_server()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("installer", "extract", "probe", "frame-bench", "progress-reference", "package", "listing",
                 "scratch"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--probe-runs", type=int, default=3)
    options = parser.parse_args()
    scratch = Path(options.scratch)
    scratch.mkdir(parents=True, exist_ok=True)

    with Display(1600, 1200) as display:
        # Scale 1: the frame, the install time, the answer times, the frames read.
        with benched_prefix(options, display, scratch / "wineprefix-bare") as bench:
            prefix = bench.prefix
            # 3. The welcome page's frame, on a quiet prefix.
            log = scratch / "welcome-frame.log"
            log.unlink(missing_ok=True)
            if prefix.start(Path(options.frame_bench).resolve(), log=log).wait(120) != 0:
                raise DriverError(f"WelcomeFrameBench failed:\n{log.read_text(errors='replace')}")
            print("Welcome page frame under Wine (bare prefix), the real InstallerWindow against plain calls:")
            print(log.read_text(errors="replace").rstrip(), flush=True)

            # 1. Install time, alternating with the peer.
            print_install_times(bench, options, *time_installs(bench, options.runs))
            # 2. Responsiveness during the same installation.
            print_responsiveness(bench, options.probe_runs)
            bench.read_progress_frames()

    # Scale 2 (a prefix at 192 DPI): the install time against the same peer, in
    # the same prefix, and the frames read. The screen is larger: the window,
    # 1504 x 916 pixels, first comes up at (100, 100) before it is centred.
    with Display(2000, 1600) as display:
        with benched_prefix(options, display, scratch / "wineprefix-bare-192", log_pixels=192) as bench:
            print_install_times(bench, options, *time_installs(bench, options.runs))
            bench.read_progress_frames()
    return 0


if __name__ == "__main__":
    sys.exit(main())
