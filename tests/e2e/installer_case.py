"""The frame of the end-to-end scenarios on SkarnLauncher.exe.

Each test class names a prefix of its own (bare: no font substitutes; at the
DPI it asks for) and every test gets a private X display, so that classes run
side by side as separate ctest entries: the install mutex, the launcher's pipe
and the uninstaller's mutex are objects of a prefix's server and never meet
those of another prefix. The checks of what an installation leaves (files,
configuration, registry, shortcuts), of what a refusal must leave as it was,
and of the texts of message boxes are here for every scenario.

    class SomeTest(InstallerCase):
        PREFIX = "some-96"
        ARTIFACTS = "some"
        def test_it(self):
            run = self.start_installer("it.log")
            ...

    if __name__ == "__main__":
        main(__doc__)
"""

import argparse
import base64
import json
import math
import re
import shutil
import sys
import unittest
from pathlib import Path

from driver import Display, Prefix, Process, Window, wait_for
from progress_reading import ProgressReferences
from installer import (COLLAPSED_HEIGHT, GRAPHICS_DRIVERS_KEY, PUBLIC_DESKTOP, PUBLISHER, START_MENU_FOLDER,
                       UNINSTALL_KEY, WIDTH, BoxReferences, InstallerRun, MessageBox, Points,
                       decode_install_config, files_below, link_points_to, presented_frame, reset_install_state,
                       wait_launch_record)

# The command line, read by main().
options = None


class InstallerCase(unittest.TestCase):
    PREFIX = None            # the prefix's folder under --prefixes
    LOG_PIXELS = 96
    ARTIFACTS = ""           # a folder under --artifacts for this class's screenshots and logs
    INSTALL_PATHS = ()       # Windows paths taken back before each test besides the default folder
    SCREEN = (1600, 1200)

    def setUp(self):
        self.display = Display(*self.SCREEN).start()
        self.addCleanup(self.display.stop)
        self.prefix = Prefix(Path(options.prefixes) / self.PREFIX, self.display, log_pixels=self.LOG_PIXELS).create()
        # Whatever an earlier, interrupted run left running ends here.
        self.prefix.stop_server()
        self.prepare_prefix()
        self.prefix.start_server()
        self.addCleanup(self.prefix.stop_server)
        reset_install_state(self.prefix, *self.INSTALL_PATHS)
        self.artifacts = Path(options.artifacts) / self.ARTIFACTS
        self.artifacts.mkdir(parents=True, exist_ok=True)
        # The installer's working directory, which the launcher must inherit.
        self.working_directory = Path(options.prefixes) / "工作目录"
        self.working_directory.mkdir(parents=True, exist_ok=True)
        self._references = None
        self._runs = []

    def prepare_prefix(self):
        """Changes the prefix while its server is down (drive letters, say)."""

    def start_installer(self, log_name, extra_env=None, find_window=True, program=None):
        log = self.artifacts / log_name
        log.unlink(missing_ok=True)
        run = InstallerRun(self.prefix, program or options.installer, cwd=self.working_directory, log=log,
                           extra_env=extra_env, find_window=find_window)
        self.addCleanup(run.kill)
        self._runs.append(run)
        return run

    def start_launcher(self, folder):
        """The stand-in launcher, started from the Windows folder `folder`;
        returned once it has started (it serves its pipe right after)."""
        unix_folder = self.prefix.unix_path(folder)
        unix_folder.mkdir(parents=True, exist_ok=True)
        shutil.copy(Path(options.stage) / "Skarn.exe", unix_folder / "Skarn.exe")
        launcher = self.prefix.start(unix_folder / "Skarn.exe")
        self.addCleanup(launcher.kill)
        wait_launch_record(unix_folder)
        return launcher

    def start_holder(self, mode, name, *extra):
        """PipeAndMutexHolder holding one object (see its source), returned once
        the object stands; it ends with the test."""
        ready = self.artifacts / f"holder-{mode}.ready"
        ready.unlink(missing_ok=True)
        holder = self.prefix.start(options.holder, [mode, name, self.prefix.windows_path(ready), *extra])
        self.addCleanup(holder.kill)
        wait_for(lambda: ready.exists() or not holder.running(), 20, f"the {mode} holder")
        self.assertTrue(holder.running(), f"the {mode} holder ended")
        return holder

    def screenshot(self, window, name):
        """Saves the picture of the installer window or of one of its boxes in a
        frame drawn after it has taken in the input sent to it (a click's
        repaint is posted, not drawn at once; at a high DPI each frame takes a
        while, and keys queue up)."""
        return presented_frame(window).save_png(self.artifacts / name)

    def settle(self):
        """Returns once the box that is up, else the installer window last
        started, has presented a frame that reflects the input sent to it."""
        boxes = Window.find_all(self.display, "提示", self.prefix.scale)
        if boxes:
            presented_frame(boxes[0])
        elif self._runs:
            presented_frame(self._runs[-1].window)

    # ------------------------------------------------------------------ message boxes

    def render_boxes(self, *boxes):
        """Draws the reference of each (title, message, single_button) box; do it
        while no box of the program under test is up."""
        if self._references is None:
            self._references = BoxReferences(self.prefix, options.box_reference, self.artifacts / "box-reference")
        self._references.render(boxes)

    def expect_box(self, title, message, single_button=True, screenshot=None, scale=None):
        """The box of that title, which must show exactly that message (checked
        against its reference, drawn first with render_boxes)."""
        box = MessageBox.find(self.display, title, self.prefix.scale if scale is None else scale)
        self.assert_box_shows(box, title, message, single_button, screenshot)
        return box

    def assert_box_shows(self, box, title, message, single_button=True, screenshot=None):
        shown = box.texts()
        if screenshot:
            box.screenshot(self.artifacts / screenshot)
        wanted = self._references.texts(title, message, single_button)
        if shown != wanted:
            stem = Path(screenshot or "box").stem
            shown.save_png(self.artifacts / f"{stem}-shown-texts.png")
            wanted.save_png(self.artifacts / f"{stem}-wanted-texts.png")
            self.fail(f"the box {title!r} does not show {message!r} (see {stem}-*-texts.png)")

    # ------------------------------------------------------------------ the welcome page

    def assert_links_underlined(self, run):
        """Both policy links show their underline, a device row at least and
        the scaled line's height at most, read from the screen: plain, and
        under the pointer. Leaves the pointer off the links."""
        most = math.ceil(run.window.scale)
        for name, point, underline in (("用户协议", Points.USER_AGREEMENT, Points.USER_AGREEMENT_UNDERLINE),
                                       ("隐私协议", Points.PRIVACY_POLICY, Points.PRIVACY_POLICY_UNDERLINE)):
            rows = run.underline_rows(run.presented(), underline, Points.LINK_COLOUR)
            self.assertTrue(1 <= rows <= most, f"the link {name} shows {rows} underline rows")
            run.window.move_to(*point)
            rows = wait_for(lambda: run.underline_rows(run.grab(), underline, Points.HOVERED_LINK_COLOUR), 10,
                            f"the link {name} to show its underline under the pointer", interval=0.05)
            self.assertLessEqual(rows, most, f"the link {name} under the pointer shows {rows} underline rows")
            run.window.move_to(*Points.LINKS_ASIDE)

    # ------------------------------------------------------------------ the progress page

    def render_progress(self, stage):
        """Draws the progress page's references for an installation of the
        package made from the stage folder; do it while no installer window is
        up. Returns them (progress_reading.ProgressReferences)."""
        files = sum(1 for entry in Path(stage).rglob("*") if entry.is_file())
        self.progress_references = ProgressReferences(self.prefix, options.progress_reference,
                                                      self.artifacts / "progress-reference")
        self.progress_references.render(files)
        return self.progress_references

    def assert_progress_frames(self, run, frames, name="progress"):
        """Reads every frame of the progress page (watch_installation's) against
        the references render_progress drew (ProgressReferences.check says what
        must hold); a frame that fails is kept as NAME-unreadable-N.png. Returns
        the readings, (text report, bar report) per frame."""
        for stale in self.artifacts.glob(f"{name}-unreadable-*.png"):
            stale.unlink()
        return self.progress_references.check(run.window, frames, self.artifacts / name)

    # ------------------------------------------------------------------ what is on the machine

    def machine_state(self, *folders):
        return MachineState(self.prefix, *folders)

    def assert_machine_unchanged(self, before, what):
        after = MachineState(self.prefix, *before.folders)
        self.assertEqual(after.registry, before.registry, f"{what}: the registry changed")
        added = sorted(set(after.files) - set(before.files))
        removed = sorted(set(before.files) - set(after.files))
        changed = sorted(path for path in set(before.files) & set(after.files) if before.files[path] != after.files[path])
        self.assertEqual((added, removed, changed), ([], [], []), f"{what}: files added, removed or changed")

    def check_installed_files(self, install_dir, with_launch_record, stage=None):
        installed = files_below(install_dir)
        expected = files_below(stage or options.stage)
        expected["uninst.exe"] = Path(options.uninst).read_bytes()
        config = installed.pop("installConfig.ini", None)
        self.assertIsNotNone(config, "no installConfig.ini")
        self.assertEqual("launched.txt" in installed, with_launch_record)
        installed.pop("launched.txt", None)
        self.assertEqual(sorted(installed), sorted(expected))
        for name, content in expected.items():
            self.assertTrue(installed[name] == content, f"{name} differs from the packaged file")

        document = decode_install_config(options.skarn_pack, Path(install_dir) / "installConfig.ini")
        wanted = json.loads(Path(options.install_config).read_text(encoding="utf-8"))
        wanted["install"]["installExe"] = base64.b64encode(b"SkarnLauncher.exe").decode("ascii")
        self.assertEqual(document, wanted)

    def check_registry(self, install_path):
        """The uninstall entry and "TdrDelay"; returns the entry's UninstallKey."""
        entry = self.prefix.registry_values(UNINSTALL_KEY)
        self.assertIsNotNone(entry, "no uninstall entry")
        key = entry.pop("UninstallKey", "")
        self.assertRegex(key, re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
        self.assertEqual(entry, {
            "InstPath": install_path,
            "DisplayName": "Skarn",
            "UninstallString": '"' + install_path + '\\uninst.exe"',
            "DisplayIcon": install_path + "\\Skarn.exe",
            "Publisher": PUBLISHER,
            "DisplayVersion": options.product_version,
            "INTERNAL_VERSION": options.product_version,
        })
        self.assertEqual(self.prefix.registry_value(GRAPHICS_DRIVERS_KEY, "TdrDelay"), 10)
        return key

    def check_shortcuts(self, install_path, desktop):
        folder = self.prefix.unix_path(START_MENU_FOLDER)
        self.assertEqual(sorted(entry.name for entry in folder.iterdir()), ["Skarn.lnk", "卸载Skarn.lnk"])
        self.assertTrue(link_points_to(folder / "Skarn.lnk", install_path + "\\Skarn.exe"))
        self.assertTrue(link_points_to(folder / "卸载Skarn.lnk", install_path + "\\uninst.exe"))
        desktop_link = self.prefix.unix_path(PUBLIC_DESKTOP + "\\Skarn.lnk")
        self.assertEqual(desktop_link.exists(), desktop)
        if desktop:
            self.assertTrue(link_points_to(desktop_link, install_path + "\\Skarn.exe"))

    def finish_and_close(self, run):
        """Follows the installation the install button started to the finish
        page (collapsed), whose close button must end the installer at once with 0."""
        frames, end = run.watch_installation()
        self.assertEqual(end, "finish")
        run.wait_page("finish")
        self.assertEqual(run.window.logical_size(), (WIDTH, COLLAPSED_HEIGHT))
        run.click(Points.CLOSE)
        self.assertEqual(run.wait_exit(30), Process.status_of(0))

    def finish_and_open(self, run, install_path):
        """Follows the installation to the finish page, whose "立即打开" must
        start the launcher of install_path (its program path alone, quoted, as
        its command line) and end the installer with 0."""
        frames, end = run.watch_installation()
        self.assertEqual(end, "finish")
        run.wait_page("finish")
        run.open_now()
        self.assertEqual(run.wait_exit(30), Process.status_of(0))
        record = wait_launch_record(self.prefix.unix_path(install_path))
        self.assertEqual(record["commandLine"], f'"{install_path}\\Skarn.exe"')

    def check_installation(self, install_path, desktop=True, with_launch_record=False, stage=None):
        """Everything a finished installation to install_path leaves (the files
        of the stage folder the package was made from)."""
        self.check_installed_files(self.prefix.unix_path(install_path), with_launch_record, stage)
        self.check_shortcuts(install_path, desktop)
        return self.check_registry(install_path)


class MachineState:
    """What a refused or failed attempt must leave as it was: every file and
    folder of the prefix's drive C: and of the other Unix folders given (size and
    modification time), the uninstall entry and "TdrDelay"."""

    def __init__(self, prefix, *folders):
        self.folders = folders
        self.files = {}
        for root in (prefix.unix_path("C:\\"), *map(Path, folders)):
            for entry in root.rglob("*"):
                if entry.is_symlink():
                    continue
                status = entry.stat()
                self.files[str(entry)] = (entry.is_dir(), 0 if entry.is_dir() else status.st_size,
                                          status.st_mtime_ns)
        self.registry = (prefix.registry_values(UNINSTALL_KEY),
                         prefix.registry_value(GRAPHICS_DRIVERS_KEY, "TdrDelay"))


def main(doc):
    """Reads the command line every scenario script takes and runs the tests
    (unittest's own arguments, such as a class name, may follow)."""
    global options
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    # The shipped configuration's document and the product version come from the build.
    for name in ("--installer", "--stage", "--uninst", "--skarn-pack", "--prefixes", "--artifacts",
                 "--install-config", "--product-version"):
        parser.add_argument(name, required=True)
    for name in ("--box-reference", "--holder", "--taskbar-recorder", "--large-installer", "--large-stage",
                 "--close-request", "--box-window-test", "--progress-reference"):
        parser.add_argument(name)
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])
