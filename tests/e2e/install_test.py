#!/usr/bin/python3
"""Whole installations through the real SkarnLauncher.exe, in a bare prefix
(no font substitutes) on a private X display, driven only with real input.

WholeInstallationTest: the first run ticks the agreement, opens the custom
panel, unticks the desktop shortcut, empties the path field, types a path and
pastes a Chinese folder name, installs, follows the progress page and presses
"立即打开". Both runs use the installer with the larger test package, whose four
big files keep each percentage on the page for a while, so that it is seen to
move however fast the machine. Every frame of the first run's progress page is
read against the page drawn by the installer's own window for each report
(progress_reading.py): it must show a report's status text over the bar of
that report or of the one before. The second run installs to the folder it proposes (the first run's,
read back from the uninstall entry) with the desktop shortcut kept: first with
a folder where "installConfig.ini" belongs (the file cannot be made; a
read-only file would do on Windows, but Wine running as root writes it), which
fails with the failure box, then again once the folder is gone, and closes the
finish page with its close button. Before it, the machine's list of renames due
at the next restart holds deletions of that folder in other spellings (letter
case, a "." folder, a trailing separator), as an earlier uninstaller leaves
them: the installation cancels them and keeps the other entries as they were.
The first run's welcome page shows both links underlined. After each run:
every package file, "uninst.exe", the decrypted
"installConfig.ini", the uninstall entry, "TdrDelay", the shortcuts, the
launcher's start and the exit status. Screenshots of every page go to the
artefacts folder.

HighDpiInstallationTest: one whole installation (the larger test package) in a
prefix at 192 DPI, so the manifest's per-monitor DPI path runs: the window and
its box twice the size, the links' underlines drawn (read from the screen,
plain and under the pointer), the box's title drawn (read from the screen),
every click at a scaled point, a typed path, every frame of the progress page
read as in the first test, the finish page and the launcher; and the message
box's own test of its place over an owner of another DPI, which needs a monitor
that is not at 96 DPI. Installation144DpiTest: the same at 144 DPI (150 %),
where a box sized at scale 1 used to lose its title; Installation120DpiTest at
120 DPI (125 %), where the links' one-pixel underlines used to vanish.
Screenshots of each page and of the box go to the artefacts' "192dpi",
"144dpi" and "120dpi" folders.

Usage: install_test.py --installer SkarnLauncher.exe --stage DIR --uninst uninst.exe
                       --skarn-pack skarn-pack --prefixes DIR --artifacts DIR
                       [--box-reference BoxReference.exe] [--progress-reference ProgressReference.exe]
                       [--box-window-test MessageBoxWindowWinTest.exe]
                       [--large-installer SkarnLauncher.exe --large-stage DIR] [TestClass]
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import installer_case  # noqa: E402
from driver import Process  # noqa: E402
from installer import (COLLAPSED_HEIGHT, EXPANDED_HEIGHT, WIDTH, MessageBox,  # noqa: E402
                       launch_record, wait_launch_record)
from installer_case import InstallerCase, main  # noqa: E402

INSTALL_PATH = "C:\\Games\\斯卡恩启动器"
SESSION_MANAGER_KEY = "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager"
PENDING_RENAMES = "PendingFileRenameOperations"


class WholeInstallationTest(InstallerCase):
    PREFIX = "installer-96"
    INSTALL_PATHS = (INSTALL_PATH,)

    def setUp(self):
        super().setUp()
        self.install_dir = self.prefix.unix_path(INSTALL_PATH)

    def test_two_installations_through_the_window(self):
        first_key = self.install_with_custom_path()
        self.install_again_over_a_failure(first_key)

    # ------------------------------------------------------------------ run 1

    def install_with_custom_path(self):
        self.render_progress(installer_case.options.large_stage)
        run = self.start_installer("install-run1.log", program=installer_case.options.large_installer)
        self.assertEqual(run.window.logical_size(), (WIDTH, COLLAPSED_HEIGHT))
        run.wait_page("welcome")
        self.screenshot(run.window, "welcome.png")
        self.assert_links_underlined(run)

        run.agree()
        run.expand()
        self.assertEqual(run.window.logical_size(), (WIDTH, EXPANDED_HEIGHT))
        run.toggle_desktop_shortcut()
        run.set_path("C:\\Games\\", "斯卡恩启动器")
        self.screenshot(run.window, "expanded.png")

        run.install()
        frames, end = run.watch_installation()
        self.assertEqual(end, "finish")
        self.check_progress_frames(run, frames)
        run.wait_page("finish")
        self.assertEqual(run.window.logical_size(), (WIDTH, COLLAPSED_HEIGHT))
        self.screenshot(run.window, "finish.png")

        run.open_now()
        self.assertEqual(run.wait_exit(30), Process.status_of(0))
        record = wait_launch_record(self.install_dir)
        self.assertEqual(record["commandLine"], f'"{INSTALL_PATH}\\Skarn.exe"')
        self.assertEqual(record["workingDirectory"], self.prefix.windows_path(self.working_directory))
        self.assertEqual(record["complusVersionSet"], "no")

        return self.check_installation(INSTALL_PATH, desktop=False, with_launch_record=True,
                                       stage=installer_case.options.large_stage)

    def check_progress_frames(self, run, frames):
        self.assertTrue(frames, "the progress page never showed")
        save_progress_pictures(self, run, frames, self.assert_progress_frames(run, frames))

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
        # That installation's uninstaller scheduled its folder for deletion at the
        # next restart, spelling it its own ways: the reinstallation cancels all
        # of it, or the restart would delete the new installation, and keeps the
        # rest of the list as it was.
        others = ["\\??\\C:\\Games\\斯卡恩启动器2\\a.dll", "",
                  "\\??\\C:\\Games\\Other\\b.dll", "\\??\\C:\\Games\\Other\\c.dll"]
        self.prefix.set_multi_string(SESSION_MANAGER_KEY, PENDING_RENAMES, [
            others[0], others[1],
            "\\??\\c:\\games\\斯卡恩启动器\\uninst.exe", "",
            "*1\\??\\C:\\Games\\.\\斯卡恩启动器\\资源\\配置\\默认.json", "",
            others[2], others[3],
            "\\??\\C:\\GAMES\\斯卡恩启动器\\", "",
        ])

        log = "install-run2.log"
        run = self.start_installer(log, program=installer_case.options.large_installer)
        run.wait_page("welcome")
        run.agree()
        # The proposal is run 1's folder: nothing typed, the panel stays closed.
        run.install()
        frames, end = run.watch_installation()
        self.assertEqual(end, "box")
        box = MessageBox.find(self.display, "提示")
        self.screenshot(box.window, "failure-box.png")
        # The box keeps the window disabled: it takes no input of its own, but
        # the frame it was given when disabled came before any the box drew
        # for the input just sent (one thread, posted repaints first).
        run.grab().save_png(self.artifacts / "failure-behind-box.png")
        # The sequence ran up to the configuration and said why it stopped.
        self.assertEqual(uninstaller.read_bytes(), Path(installer_case.options.uninst).read_bytes())
        output = (self.artifacts / log).read_text(encoding="utf-8", errors="replace")
        self.assertRegex(output, r"IOException: .*installConfig\.ini")
        box.confirm()
        run.wait_page("welcome")
        self.assertEqual(run.window.logical_size(), (WIDTH, COLLAPSED_HEIGHT))

        config.rmdir()
        run.install()
        self.finish_and_close(run)
        self.assertIsNone(launch_record(self.install_dir))

        second_key = self.check_installation(INSTALL_PATH, desktop=True, stage=installer_case.options.large_stage)
        self.assertNotEqual(second_key, first_key, "a new installation keeps its predecessor's UninstallKey")
        self.assertEqual(self.prefix.multi_string(SESSION_MANAGER_KEY, PENDING_RENAMES), others)


class HighDpiInstallationTest(InstallerCase):
    PREFIX = "installer-192"
    LOG_PIXELS = 192
    ARTIFACTS = "192dpi"
    INSTALL_PATHS = ("C:\\Games\\Skarn192",)
    # The expanded window is 1176 pixels high at this scale.
    SCREEN = (2000, 1600)

    AGREEMENT_FIRST = ("提示", "请先阅读并勾选用户协议和隐私政策。")

    def physical(self, *lengths):
        """Logical lengths at the prefix's scale, rounded as the program rounds them."""
        return tuple(round(length * self.prefix.scale) for length in lengths)

    def test_a_whole_installation_at_a_high_scale(self):
        install_path = self.INSTALL_PATHS[0]
        self.render_boxes((*self.AGREEMENT_FIRST, True))
        self.render_progress(installer_case.options.large_stage)
        run = self.start_installer(f"install-{self.LOG_PIXELS}dpi.log",
                                   program=installer_case.options.large_installer)
        self.assertEqual(run.window.scale, self.LOG_PIXELS / 96)
        frame = run.window.geometry()
        self.assertEqual((frame.width, frame.height), self.physical(WIDTH, COLLAPSED_HEIGHT))
        run.wait_page("welcome")
        self.screenshot(run.window, "welcome.png")
        self.assert_links_underlined(run)

        # The box is scaled too, its title is drawn, and its button takes a
        # click at its scaled point.
        run.install()
        box = self.expect_box(*self.AGREEMENT_FIRST, screenshot="agreement-box.png")
        box_frame = box.window.geometry()
        self.assertEqual((box_frame.width, box_frame.height), self.physical(MessageBox.WIDTH, MessageBox.HEIGHT))
        self.assertGreater(box.title_ink(), 0.02, "the box's title is not drawn")
        box.confirm()

        run.agree()
        run.expand()
        frame = run.window.geometry()
        self.assertEqual((frame.width, frame.height), self.physical(WIDTH, EXPANDED_HEIGHT))
        run.set_path(install_path)
        self.screenshot(run.window, "expanded.png")

        run.install()
        frames, end = run.watch_installation()
        self.assertEqual(end, "finish")
        self.assertTrue(frames, "the progress page never showed")
        save_progress_pictures(self, run, frames, self.assert_progress_frames(run, frames))
        run.wait_page("finish")
        self.screenshot(run.window, "finish.png")

        run.open_now()
        self.assertEqual(run.wait_exit(30), Process.status_of(0))
        record = wait_launch_record(self.prefix.unix_path(install_path))
        self.assertEqual(record["commandLine"], f'"{install_path}\\Skarn.exe"')
        self.check_installation(install_path, desktop=True, with_launch_record=True,
                                stage=installer_case.options.large_stage)

    def test_a_box_over_an_owner_of_another_dpi(self):
        """The message box's own test of its place over an owner of another DPI
        (a DPI-unaware window, which answers 96), run in this prefix, whose
        monitor is not at 96 DPI as the unit tests' is."""
        log = self.artifacts / "box-over-an-owner-of-another-dpi.log"
        log.unlink(missing_ok=True)
        test = self.prefix.start(installer_case.options.box_window_test,
                                 ["--gtest_filter=MessageBoxPlacement.OverAnOwnerOfAnotherDpi*"], log=log)
        self.addCleanup(test.kill)
        status = test.wait(120)
        output = log.read_text(encoding="utf-8", errors="replace")
        if status != 0 or "[  PASSED  ] 1 test" not in output:
            self.fail(f"the test ended with {status}:\n{output}")


class Installation144DpiTest(HighDpiInstallationTest):
    """The same at 144 DPI (150 %), where a line of text is taller than at
    96 DPI by a fraction of a pixel."""
    PREFIX = "installer-144"
    LOG_PIXELS = 144
    ARTIFACTS = "144dpi"
    INSTALL_PATHS = ("C:\\Games\\Skarn144",)
    SCREEN = (1600, 1200)


class Installation120DpiTest(HighDpiInstallationTest):
    """The same at 120 DPI (125 %, the laptops' usual scale), where a line one
    logical pixel high spans a device row and a quarter."""
    PREFIX = "installer-120"
    LOG_PIXELS = 120
    ARTIFACTS = "120dpi"
    INSTALL_PATHS = ("C:\\Games\\Skarn120",)
    SCREEN = (1600, 1200)


def save_progress_pictures(case, run, frames, readings):
    """Kept for a look: a frame of each report seen (progress-N.png), and as the
    page's picture (progress.png) one with the bar about half way."""
    for stale in case.artifacts.glob("progress-[0-9]*.png"):
        stale.unlink()
    shown = {}
    for frame, (text, _) in zip(frames, readings):
        shown.setdefault(text, frame)
    for number, frame in enumerate(shown.values(), 1):
        frame.save_png(case.artifacts / f"progress-{number}.png")
    last = case.progress_references.last_report
    middle = min(zip(frames, readings), key=lambda item: abs(2 * item[1][1] - last))[0]
    middle.save_png(case.artifacts / "progress.png")


if __name__ == "__main__":
    main(__doc__)
