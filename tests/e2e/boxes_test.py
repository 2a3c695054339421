#!/usr/bin/python3
"""Message boxes over an installer window that is busy or minimised, through the
real SkarnLauncher.exe in a bare prefix, driven only with real input.

CloseWhileBusyTest: a close request from outside (WM_CLOSE posted by
win/CloseRequest.cpp, as `taskkill` without /f sends it) arrives while the
window is disabled by a task of its own, and is not acted on: no
"是否退出安装？" comes up. While the folder dialog is open: the dialog is then
cancelled, the window is enabled with no box over it and still asks on its
close button. During the 500 ms wait after the running launcher (the stand-in,
which ends on the close command) was asked to close: the wait's end installs,
with no box over the window, up to the finish page.

MinimisedFailureTest: the window is minimised during an installation that then
fails (a package file held open without sharing by PipeAndMutexHolder). The
failure box must stand on the screen, show its text and take "确定"; the window,
restored, is back on the welcome page and installs once the file is let go.
Minimising and restoring are a window manager's: this test's display runs
openbox, without which Wine neither unmaps a minimised window nor gives it back.

Screenshots go to the artefacts' "boxes" folder.

Usage: boxes_test.py --installer SkarnLauncher.exe --stage DIR --uninst uninst.exe
                     --skarn-pack skarn-pack --prefixes DIR --artifacts DIR
                     --box-reference BoxReference.exe --holder PipeAndMutexHolder.exe
                     --close-request CloseRequest.exe --large-installer DIR/SkarnLauncher.exe
                     --large-stage DIR [TestClass]
"""

import os
import signal
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import installer_case  # noqa: E402
from driver import DriverError, Process, Window, wait_for  # noqa: E402
from installer import DEFAULT_INSTALL_PATH, TITLE, Points  # noqa: E402
from installer_case import InstallerCase, main  # noqa: E402

QUIT = ("提示", "是否退出安装？")
LAUNCHER_RUNNING = ("提示", "启动器正在运行，继续安装将关闭启动器。")
FAILED = ("提示", "安装失败，请尝试重试/修改安装路径/重新启动计算机。")
DIALOG_TITLE = "选择文件夹"


class BoxesCase(InstallerCase):
    PREFIX = "boxes-96"
    ARTIFACTS = "boxes"

    def start_close_request(self):
        """CloseRequest.exe, waiting in the background for the installer window
        to be busy (disabled, with no box up); it posts WM_CLOSE then and ends."""
        return self.prefix.start(installer_case.options.close_request, [TITLE, 60000])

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
        run.click(Points.CHANGE)
        dialog = Window.find(self.display, DIALOG_TITLE)
        wait_for(lambda: run.page() is None, 10, "the installer window to take its disabled look")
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
        self.render_boxes((*LAUNCHER_RUNNING, False))
        launcher = self.start_launcher(self.LAUNCHER_FOLDER)

        run = self.start_installer("close-during-wait.log")
        run.wait_page("welcome")
        run.agree()
        request = self.start_close_request()
        run.install()
        self.expect_box(*LAUNCHER_RUNNING, single_button=False).confirm(single_button=False)
        self.assertEqual(request.wait(60), 0, "the close request was not posted during the wait")
        self.assertEqual(launcher.wait(10), Process.status_of(0))

        frames, end = run.watch_installation()
        self.assertEqual(end, "finish", "the installation did not reach its finish page")
        run.wait_page("finish")
        self.assert_no_box("a close request during the wait")
        self.check_installation(DEFAULT_INSTALL_PATH, desktop=True)
        run.click(Points.CLOSE)
        self.assertEqual(run.wait_exit(30), Process.status_of(0))


class MinimisedFailureTest(BoxesCase):
    # The installer with the larger package: its failure at the second big file
    # comes long after the click that minimises it.
    LOCKED = DEFAULT_INSTALL_PATH + "\\data\\large-2.bin"

    def setUp(self):
        super().setUp()
        self.start_window_manager()

    def start_window_manager(self):
        """openbox on this test's display, ended by its process id with the test."""
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.display.env(), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)

        def stop():
            manager.terminate()
            try:
                manager.wait(10)
            except subprocess.TimeoutExpired:
                manager.kill()
                manager.wait()
        self.addCleanup(stop)

        def managing():
            if manager.poll() is not None:
                raise DriverError("openbox ended")
            check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.display.env(),
                                   capture_output=True, text=True)
            return "window id" in check.stdout
        wait_for(managing, 20, "openbox to manage the display", interval=0.1)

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
