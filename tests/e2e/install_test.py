#!/usr/bin/python3
"""Whole installations through the real SkarnLauncher.exe, in a bare prefix
(no font substitutes) on a private X display, driven only with real input.

The first run ticks the agreement, opens the custom panel, unticks the desktop
shortcut, empties the path field, types a path and pastes a Chinese folder
name, installs, follows the progress page and presses "立即打开". The second
run installs to the folder it proposes (the first run's, read back from the
uninstall entry) with the desktop shortcut kept: first over a read-only
"installConfig.ini", which fails with the failure box, then again once the
file is writable, and closes the finish page with its close button. After each
run: every package file, "uninst.exe", the decrypted "installConfig.ini", the
uninstall entry, "TdrDelay", the shortcuts, the launcher's start and the exit
status. Screenshots of every page go to the artefacts folder.

Usage: install_test.py --installer SkarnLauncher.exe --stage DIR --uninst uninst.exe
                       --skarn-pack skarn-pack --prefixes DIR --artifacts DIR
"""

import argparse
import base64
import json
import re
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from driver import Display, Prefix, Process  # noqa: E402
from installer import (COLLAPSED_HEIGHT, EXPANDED_HEIGHT, GRAPHICS_DRIVERS_KEY, PUBLIC_DESKTOP,  # noqa: E402
                       PUBLISHER, START_MENU_FOLDER, UNINSTALL_KEY, VERSION, WIDTH, InstallerRun, MessageBox,
                       Points, decode_install_config, files_below, launch_record, link_points_to,
                       reset_install_state, wait_launch_record)

INSTALL_PATH = "C:\\Games\\斯卡恩启动器"
INSTALL_CONFIG = Path(__file__).resolve().parents[2] / "resources" / "INSTCFG.json"

options = None


class WholeInstallationTest(unittest.TestCase):
    def setUp(self):
        self.display = Display(1600, 1200).start()
        self.addCleanup(self.display.stop)
        self.prefix = Prefix(Path(options.prefixes) / "installer-96", self.display).create()
        # Whatever an earlier, interrupted run left running ends here.
        self.prefix.stop_server()
        self.prefix.start_server()
        self.addCleanup(self.prefix.stop_server)
        reset_install_state(self.prefix, INSTALL_PATH)
        self.artifacts = Path(options.artifacts)
        self.artifacts.mkdir(parents=True, exist_ok=True)
        # The installer's working directory, which the launcher must inherit.
        self.working_directory = Path(options.prefixes) / "工作目录"
        self.working_directory.mkdir(parents=True, exist_ok=True)
        self.install_dir = self.prefix.unix_path(INSTALL_PATH)

    def start_installer(self, log_name):
        log = self.artifacts / log_name
        log.unlink(missing_ok=True)
        run = InstallerRun(self.prefix, options.installer, cwd=self.working_directory, log=log)
        self.addCleanup(run.kill)
        return run

    def settle(self):
        # A click's repaint is posted, not drawn at once.
        time.sleep(0.3)

    def test_two_installations_through_the_window(self):
        first_key = self.install_with_custom_path()
        self.install_again_over_a_failure(first_key)

    # ------------------------------------------------------------------ run 1

    def install_with_custom_path(self):
        run = self.start_installer("install-run1.log")
        self.assertEqual(run.window.logical_size(), (WIDTH, COLLAPSED_HEIGHT))
        run.wait_page("welcome")
        self.settle()
        run.window.screenshot(self.artifacts / "welcome.png")

        run.agree()
        run.expand()
        self.assertEqual(run.window.logical_size(), (WIDTH, EXPANDED_HEIGHT))
        run.toggle_desktop_shortcut()
        run.set_path("C:\\Games\\", "斯卡恩启动器")
        self.settle()
        run.window.screenshot(self.artifacts / "expanded.png")

        run.install()
        frames, end = run.watch_installation()
        self.assertEqual(end, "finish")
        self.check_progress_frames(run, frames)
        run.wait_page("finish")
        self.assertEqual(run.window.logical_size(), (WIDTH, COLLAPSED_HEIGHT))
        self.settle()
        run.window.screenshot(self.artifacts / "finish.png")

        run.open_now()
        self.assertEqual(run.wait_exit(30), Process.status_of(0))
        record = wait_launch_record(self.install_dir)
        self.assertEqual(record["commandLine"], f'"{INSTALL_PATH}\\Skarn.exe"')
        self.assertEqual(record["workingDirectory"], self.prefix.windows_path(self.working_directory))
        self.assertEqual(record["complusVersionSet"], "no")

        self.check_installed_files(with_launch_record=True)
        key = self.check_registry()
        self.check_shortcuts(desktop=False)
        return key

    def check_progress_frames(self, run, frames):
        self.assertTrue(frames, "the progress page never showed")
        fills = [run.bar_fill(frame) for frame in frames]
        self.assertEqual(fills, sorted(fills), "the progress bar went back")
        statuses = []
        for frame in frames:
            status = run.status_text(frame)
            if status not in statuses:
                statuses.append(status)
        self.assertGreaterEqual(len(statuses), 2, "the percentage never changed on the progress page")
        # Kept for a look: a frame of each percentage seen.
        shown = []
        for frame in frames:
            if run.status_text(frame) not in [run.status_text(kept) for kept in shown]:
                shown.append(frame)
        for number, frame in enumerate(shown, 1):
            frame.save_png(self.artifacts / f"progress-{number}.png")
        # The page's picture: a partly filled bar when one was seen.
        partial = [frame for frame, fill in zip(frames, fills) if 0 < fill < 700]
        (partial or frames)[len(partial or frames) // 2].save_png(self.artifacts / "progress.png")

    # ------------------------------------------------------------------ run 2

    def install_again_over_a_failure(self, first_key):
        # The stand-in launcher of run 1 still serves its pipe: end it, or the
        # installer would first ask to close it.
        self.prefix.wine("taskkill", "/f", "/im", "Skarn.exe")
        (self.install_dir / "launched.txt").unlink()
        # A folder where "installConfig.ini" belongs: the file cannot be made.
        # (A read-only file would do on Windows; Wine running as root writes it.)
        config = self.install_dir / "installConfig.ini"
        config.unlink()
        config.mkdir()
        uninstaller = self.install_dir / "uninst.exe"
        uninstaller.write_bytes(b"left by an earlier installation")

        log = "install-run2.log"
        run = self.start_installer(log)
        run.wait_page("welcome")
        run.agree()
        # The proposal is run 1's folder: nothing typed, the panel stays closed.
        run.install()
        frames, end = run.watch_installation()
        self.assertEqual(end, "box")
        box = MessageBox.find(self.display, "提示")
        self.settle()
        box.screenshot(self.artifacts / "failure-box.png")
        run.window.screenshot(self.artifacts / "failure-behind-box.png")
        # The sequence ran up to the configuration and said why it stopped.
        self.assertEqual(uninstaller.read_bytes(), Path(options.uninst).read_bytes())
        output = (self.artifacts / log).read_text(encoding="utf-8", errors="replace")
        self.assertRegex(output, r"IOException: .*installConfig\.ini")
        box.confirm()
        run.wait_page("welcome")
        self.assertEqual(run.window.logical_size(), (WIDTH, COLLAPSED_HEIGHT))

        config.rmdir()
        run.install()
        frames, end = run.watch_installation()
        self.assertEqual(end, "finish")
        run.wait_page("finish")
        # Closing the finish page ends the installer at once, without the launcher.
        run.click(Points.CLOSE)
        self.assertEqual(run.wait_exit(30), Process.status_of(0))
        self.assertIsNone(launch_record(self.install_dir))

        self.check_installed_files(with_launch_record=False)
        second_key = self.check_registry()
        self.assertNotEqual(second_key, first_key, "a new installation keeps its predecessor's UninstallKey")
        self.check_shortcuts(desktop=True)

    # ------------------------------------------------------------------ what is on the machine

    def check_installed_files(self, with_launch_record):
        installed = files_below(self.install_dir)
        expected = files_below(options.stage)
        expected["uninst.exe"] = Path(options.uninst).read_bytes()
        config = installed.pop("installConfig.ini", None)
        self.assertIsNotNone(config, "no installConfig.ini")
        self.assertEqual("launched.txt" in installed, with_launch_record)
        installed.pop("launched.txt", None)
        self.assertEqual(sorted(installed), sorted(expected))
        for name, content in expected.items():
            self.assertTrue(installed[name] == content, f"{name} differs from the packaged file")

        document = decode_install_config(options.skarn_pack, self.install_dir / "installConfig.ini")
        wanted = json.loads(INSTALL_CONFIG.read_text(encoding="utf-8"))
        wanted["install"]["installExe"] = base64.b64encode(b"SkarnLauncher.exe").decode("ascii")
        self.assertEqual(document, wanted)

    def check_registry(self):
        entry = self.prefix.registry_values(UNINSTALL_KEY)
        self.assertIsNotNone(entry, "no uninstall entry")
        key = entry.pop("UninstallKey", "")
        self.assertRegex(key, re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
        self.assertEqual(entry, {
            "InstPath": INSTALL_PATH,
            "DisplayName": "Skarn",
            "UninstallString": INSTALL_PATH + "\\uninst.exe",
            "DisplayIcon": INSTALL_PATH + "\\Skarn.exe",
            "Publisher": PUBLISHER,
            "DisplayVersion": VERSION,
            "INTERNAL_VERSION": VERSION,
        })
        self.assertEqual(self.prefix.registry_value(GRAPHICS_DRIVERS_KEY, "TdrDelay"), 10)
        return key

    def check_shortcuts(self, desktop):
        folder = self.prefix.unix_path(START_MENU_FOLDER)
        self.assertEqual(sorted(entry.name for entry in folder.iterdir()), ["Skarn.lnk", "卸载Skarn.lnk"])
        self.assertTrue(link_points_to(folder / "Skarn.lnk", INSTALL_PATH + "\\Skarn.exe"))
        self.assertTrue(link_points_to(folder / "卸载Skarn.lnk", INSTALL_PATH + "\\uninst.exe"))
        desktop_link = self.prefix.unix_path(PUBLIC_DESKTOP + "\\Skarn.lnk")
        self.assertEqual(desktop_link.exists(), desktop)
        if desktop:
            self.assertTrue(link_points_to(desktop_link, INSTALL_PATH + "\\Skarn.exe"))


def main():
    global options
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("--installer", "--stage", "--uninst", "--skarn-pack", "--prefixes", "--artifacts"):
        parser.add_argument(name, required=True)
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
