#!/usr/bin/python3
"""Message boxes over an installer window that is busy or minimised, through the
real SkarnLauncher.exe in a bare prefix, driven only with real input.

CloseWhileBusyTest: a close request from outside (WM_CLOSE posted by
win/CloseRequest.cpp, as `taskkill` without /f sends it) arrives while the
window is disabled by a task of its own or by a box, and is not acted on: no
"是否退出安装？" comes up. While the folder dialog is open: the dialog is then
cancelled, the window is enabled with no box over it and still asks on its
close button. During the 500 ms wait after the running launcher (the stand-in,
which ends on the close command) was asked to close: the wait's end installs,
with no box over the window, up to the finish page. While the question about
the running launcher is up: no second box comes up, and the question's "确定"
closes the launcher and installs up to the finish page.

AboveItsWindowTest, on a display that runs openbox: a box over the window (the
agreement's) stays above it, its text readable on the screen, after clicks on
the window beside it and after Alt+Tab; its "确定" still answers, and the window
then installs. The folder dialog likewise stays above the window after a click
on the window where the dialog leaves it uncovered.

MinimisedFailureTest: the window is minimised during an installation that then
fails (a package file held open without sharing by PipeAndMutexHolder). The
failure box must stand on the screen, show its text and take "确定"; the window,
restored, is back on the welcome page and installs once the file is let go.
Minimising and restoring are a window manager's: this test's display runs
openbox, without which Wine neither unmaps a minimised window nor gives it back
(nor restacks windows on a click or Alt+Tab).

Screenshots go to the artefacts' "boxes" folder.

Usage: boxes_test.py --installer SkarnLauncher.exe --stage DIR --uninst uninst.exe
                     --skarn-pack skarn-pack --prefixes DIR --artifacts DIR
                     --box-reference BoxReference.exe --holder PipeAndMutexHolder.exe
                     --close-request CloseRequest.exe --large-installer DIR/SkarnLauncher.exe
                     --large-stage DIR [TestClass]
"""

import os
import signal
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import installer_case  # noqa: E402
from driver import Process, Window, wait_for  # noqa: E402
from installer import DEFAULT_INSTALL_PATH, TITLE, Points  # noqa: E402
from installer_case import InstallerCase, main  # noqa: E402

AGREEMENT = ("提示", "请先阅读并勾选用户协议和隐私政策。")
QUIT = ("提示", "是否退出安装？")
LAUNCHER_RUNNING = ("提示", "启动器正在运行，继续安装将关闭启动器。")
FAILED = ("提示", "安装失败，请尝试重试/修改安装路径/重新启动计算机。")


class BoxesCase(InstallerCase):
    PREFIX = "boxes-96"
    ARTIFACTS = "boxes"

    def start_close_request(self, moment="busy"):
        """CloseRequest.exe, waiting in the background for the installer window
        to be disabled, with no box up ("busy") or under a box ("box"); it posts
        WM_CLOSE then and ends."""
        return self.prefix.start(installer_case.options.close_request, [TITLE, 60000, moment])

    def assert_no_box(self, what):
        self.assertEqual(Window.find_all(self.display, "提示"), [], f"{what}: a box came up")


class CloseWhileBusyTest(BoxesCase):
    LAUNCHER_FOLDER = "C:\\RunningLauncher"
    INSTALL_PATHS = (LAUNCHER_FOLDER,)

    def test_a_close_request_while_the_folder_dialog_is_open(self):
        self.render_boxes((*QUIT, False))
        run = self.start_installer("close-during-dialog.log")
        run.wait_page("welcome")
        run.expand()
        dialog = run.open_folder_dialog()
        request = self.start_close_request()
        self.assertEqual(request.wait(60), 0, "the close request was not posted while the dialog was open")

        # No window manager runs on this display: the dialog gets the focus directly.
        self.display.run(["xdotool", "windowfocus", "--sync", dialog.id])
        dialog.key("Escape")
        dialog.wait_gone()
        # The dialog's end reaches the window after the request did (both are
        # posted to its queue, which keeps their order): once the window is
        # enabled again, the request has had its answer.
        run.wait_page("welcome")
        self.assert_no_box("a close request while the dialog was open")
        run.window.screenshot(self.artifacts / "after-dialog.png")

        # The window goes on as before: its close button asks, "取消" keeps it.
        run.click(Points.CLOSE)
        self.expect_box(*QUIT, single_button=False, screenshot="quit-after-dialog.png").cancel()
        run.wait_page("welcome")
        self.assertTrue(run.process.running(), "the installer ended")

    def test_a_close_request_while_waiting_for_the_launcher_to_close(self):
        run, launcher, request, question = self.launcher_question("busy", "close-during-wait.log")
        question.confirm(single_button=False)
        self.assertEqual(request.wait(60), 0, "the close request was not posted during the wait")
        self.install_after_the_question(run, launcher, "a close request during the wait")

    def test_a_close_request_under_the_launcher_question(self):
        """The request must not stack "是否退出安装？" over the question: whoever
        answered the lower box first had the launcher closed and nothing
        installed."""
        run, launcher, request, question = self.launcher_question("box", "close-under-box.log")
        self.assertEqual(request.wait(60), 0, "the close request was not posted under the box")
        # The request has had its answer once a frame of the box drawn after it
        # shows: the box and the window share the one UI thread, whose queue keeps
        # the order of what was posted to it.
        self.assert_box_shows(question, *LAUNCHER_RUNNING, single_button=False,
                              screenshot="question-after-close.png")
        self.assertEqual(len(Window.find_all(self.display, "提示")), 1, "a second box came up")
        question.confirm(single_button=False)
        self.install_after_the_question(run, launcher, "a close request under the launcher question")

    def launcher_question(self, moment, log):
        """The install button pressed with the stand-in launcher running and a
        close request waiting for the moment (start_close_request's); returns
        the run, the launcher, the request and the question's box."""
        self.render_boxes((*LAUNCHER_RUNNING, False))
        launcher = self.start_launcher(self.LAUNCHER_FOLDER)
        run = self.start_installer(log)
        run.wait_page("welcome")
        run.agree()
        request = self.start_close_request(moment)
        run.install()
        return run, launcher, request, self.expect_box(*LAUNCHER_RUNNING, single_button=False)

    def install_after_the_question(self, run, launcher, what):
        """The launcher, told to close by the question's "确定", ends; the
        installation goes on to its finish page with no box, installs whole, and
        its close button ends the installer."""
        self.assertEqual(launcher.wait(10), Process.status_of(0))
        frames, end = run.watch_installation()
        self.assertEqual(end, "finish", "the installation did not reach its finish page")
        run.wait_page("finish")
        self.assert_no_box(what)
        self.check_installation(DEFAULT_INSTALL_PATH, desktop=True)
        run.click(Points.CLOSE)
        self.assertEqual(run.wait_exit(30), Process.status_of(0))


class WindowManagerCase(BoxesCase):
    """A display that runs openbox, ended with the test."""

    def setUp(self):
        super().setUp()
        self.addCleanup(self.display.start_window_manager())


class AboveItsWindowTest(WindowManagerCase):
    """What holds the installer window disabled stays above it whatever the
    user clicks or switches to."""

    # Points of the installer window's panel that a box centred over it leaves
    # uncovered (its window is 648 x 340 over the middle of the panel).
    BESIDE_A_BOX = ((30, 300), (740, 200))

    def assert_stays_above(self, top, below, what):
        """The window manager keeps `top` above `below` for a while after the
        input: a window raised by it would come up within that time."""
        def order():
            stacking = self.display.stacking()
            self.assertIn(below.id, stacking, f"{what}: the installer window is not managed")
            self.assertIn(top.id, stacking, f"{what}: {top.title!r} is not managed")
            return stacking.index(top.id) > stacking.index(below.id)
        for _ in range(10):
            self.assertTrue(order(), f"{what}: {top.title!r} fell behind the installer window")
            time.sleep(0.1)

    def test_a_box_stays_above_its_window(self):
        self.render_boxes((*AGREEMENT, True))
        run = self.start_installer("box-above.log")
        run.wait_page("welcome")
        run.install()   # without the agreement: its box
        box = self.expect_box(*AGREEMENT, screenshot="agreement-box.png")

        for x, y in self.BESIDE_A_BOX:
            run.click((x, y))
            self.assert_stays_above(box.window, run.window, f"a click on the window at ({x}, {y})")
            self.assert_box_shows(box, *AGREEMENT, screenshot="after-click.png")
        # Alt+Tab, to the window and back, twice.
        for _ in range(2):
            run.window.key("alt+Tab")
            self.assert_stays_above(box.window, run.window, "Alt+Tab")
            self.assert_box_shows(box, *AGREEMENT, screenshot="after-alt-tab.png")

        # The box still answers, and the window takes input again.
        box.confirm()
        run.wait_page("welcome")
        self.screenshot(run.window, "after-box.png")
        run.agree()
        run.install()
        self.finish_and_close(run)
        self.check_installation(DEFAULT_INSTALL_PATH, desktop=True)

    def test_the_folder_dialog_stays_above_its_window(self):
        run = self.start_installer("dialog-above.log")
        run.wait_page("welcome")
        run.expand()
        dialog = run.open_folder_dialog()
        # The dialog's upper half (its folder views; the name box below has a
        # blinking caret), once the window manager has put it in place.
        size = dialog.geometry()
        upper = (0, 0, size.width, size.height // 2)
        shown = dialog.crop(dialog.wait_still(interval=0.3, region=upper), *upper)
        geometry = dialog.geometry()

        # A point of the installer window's panel (18 to 736 by 40 to 564, the
        # custom panel open) that the dialog and its frame leave uncovered.
        points = run.uncovered_by(dialog, [(x, y) for y in range(50, 560, 10) for x in range(30, 730, 10)])
        self.assertTrue(points, f"the dialog at {geometry} covers the whole installer window")
        x, y = points[0]
        run.click((x, y))
        self.assert_stays_above(dialog, run.window, f"a click on the window at ({x}, {y})")
        dialog.screenshot(self.artifacts / "dialog-after-click.png")
        self.assertEqual(dialog.geometry(), geometry, "the dialog moved")
        self.assertTrue(dialog.crop(dialog.wait_still(interval=0.3, region=upper), *upper) == shown,
                        "the dialog is hidden after a click on the window")

        dialog.key("Escape")
        dialog.wait_gone()
        run.wait_page("welcome")
        self.assert_no_box("the dialog cancelled")


class MinimisedFailureTest(WindowManagerCase):
    # The installer with the larger package: its failure at the second big file
    # comes long after the click that minimises it.
    LOCKED = DEFAULT_INSTALL_PATH + "\\data\\large-2.bin"

    def on_screen(self, window):
        frame = window.geometry()
        return (frame.x >= 0 and frame.y >= 0 and frame.x + frame.width <= self.display.width
                and frame.y + frame.height <= self.display.height)

    def test_a_failure_while_minimised_leaves_an_answerable_box(self):
        options = installer_case.options
        self.render_boxes((*FAILED, True))
        self.prefix.unix_path(self.LOCKED).parent.mkdir(parents=True)
        holder = self.start_holder("file", self.LOCKED)

        run = self.start_installer("failure-while-minimised.log", program=options.large_installer)
        run.wait_page("welcome")
        run.agree()
        # Stopped, the installer is sent the install click and a click on its
        # minimise button; running again, it minimises long before the
        # installation reaches the held file.
        pid = run.window.pid()
        os.kill(pid, signal.SIGSTOP)
        try:
            run.install()
            run.click(Points.MINIMISE)
        finally:
            os.kill(pid, signal.SIGCONT)
        run.window.wait_gone()

        box = self.expect_box(*FAILED, screenshot="failure-over-minimised.png")
        self.assertTrue(self.on_screen(box.window), f"the failure box stands off the screen at {box.window.geometry()}")
        self.assertFalse(run.window.exists(), "the window came back by itself")
        box.confirm()

        # Restored from the window manager (a click on its taskbar button).
        self.display.run(["xdotool", "windowactivate", run.window.id])
        wait_for(run.window.exists, 20, "the installer window to come back")
        run.wait_page("welcome")
        self.screenshot(run.window, "restored.png")

        # It takes input: the file let go, it installs.
        holder.kill()
        run.install()
        self.finish_and_close(run)
        self.check_installation(DEFAULT_INSTALL_PATH, desktop=True, stage=options.large_stage)


if __name__ == "__main__":
    main(__doc__)
