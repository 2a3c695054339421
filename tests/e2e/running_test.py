#!/usr/bin/python3
"""SkarnLauncher.exe beside programs that are already running, through the
real executable in a bare prefix, driven only with real input.

SingleInstanceTest: a second installer shows "已有安装程序运行中" (title
"错误"), makes no window and exits with 0 after "确定", while the first goes
on; the first then asks "是否退出安装？" on its close button, stays after
"取消" and exits with 0 after Alt+F4 and "确定". With the uninstaller's mutex
held, an installer shows "已有卸载程序运行中"; a third one started while that
box is up shows "已有安装程序运行中" (the box's installer holds the install
mutex); both exit with 0 after "确定", and no installer window ever shows.

RunningLauncherTest: the launcher's pipe found at the install button gives the
two-button box "启动器正在运行，继续安装将关闭启动器。". "取消" leaves the
launcher running and the machine as it was. "确定" with the stand-in launcher,
which ends on the close command, lets the installation go on to the finish.
A launcher that ignores the command (PipeAndMutexHolder's pipe) receives
exactly "close launcher -1357902468" and the installer says
"关闭失败，请手动关闭启动器后再进行安装!" and changes nothing; once it has
gone, the install button runs every check again and installs. A launcher
serving its pipe inbound only (it refuses a client that asks to read) counts
as running too: the box appears, the command reaches it and the installation
goes on once it has gone. A pipe whose one instance is busy counts as a
running launcher: the box appears, and since the command cannot reach it, the
close fails.

Every box is found by its title and its drawn texts compared with the same
texts drawn by the product's box; screenshots go to the artefacts' "running"
folder. The classes share one prefix and run one after another.

Usage: running_test.py --installer SkarnLauncher.exe --stage DIR --uninst uninst.exe
                       --skarn-pack skarn-pack --prefixes DIR --artifacts DIR
                       --box-reference BoxReference.exe --holder PipeAndMutexHolder.exe
                       [TestClass]
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import installer_case  # noqa: E402
from driver import Process, Window, wait_for  # noqa: E402
from installer import DEFAULT_INSTALL_PATH, TITLE, MessageBox, Points  # noqa: E402
from installer_case import InstallerCase, main  # noqa: E402

INSTALLER_RUNNING = ("错误", "已有安装程序运行中")
UNINSTALLER_RUNNING = ("错误", "已有卸载程序运行中")
QUIT = ("提示", "是否退出安装？")
LAUNCHER_RUNNING = ("提示", "启动器正在运行，继续安装将关闭启动器。")
CLOSE_FAILED = ("提示", "关闭失败，请手动关闭启动器后再进行安装!")

PIPE = "w4_grv_vlnv_9266"
CLOSE_COMMAND = b"close launcher -1357902468"
UNINSTALL_MUTEX = "SkarnLauncherUNINSTALL_TavlenGame"


class SingleInstanceTest(InstallerCase):
    PREFIX = "running-96"
    ARTIFACTS = "running"

    def test_a_second_installer_and_the_uninstaller(self):
        self.render_boxes((*INSTALLER_RUNNING, True), (*UNINSTALLER_RUNNING, True), (*QUIT, False))
        before = self.machine_state()

        first = self.start_installer("first.log")
        first.wait_page("welcome")
        second = self.start_installer("second.log", find_window=False)
        self.expect_box(*INSTALLER_RUNNING, screenshot="second-installer-box.png").confirm()
        self.assertEqual(second.wait_exit(30), Process.status_of(0))
        self.assertEqual([window.id for window in Window.find_all(self.display, TITLE)], [first.window.id],
                         "the second installer made a window")

        # The first one is still there: its close button asks first.
        first.click(Points.CLOSE)
        self.expect_box(*QUIT, single_button=False, screenshot="quit-box.png").cancel()
        first.wait_page("welcome")
        self.assertTrue(first.process.running())
        first.window.key("alt+F4")
        self.expect_box(*QUIT, single_button=False).confirm(single_button=False)
        self.assertEqual(first.wait_exit(30), Process.status_of(0))

        holder = self.start_holder("mutex", UNINSTALL_MUTEX)
        blocked = self.start_installer("uninstaller-running.log", find_window=False)
        box = self.expect_box(*UNINSTALLER_RUNNING, screenshot="uninstaller-box.png")
        # That installer holds the install mutex while its box is up.
        third = self.start_installer("third.log", find_window=False)
        third_box = self.wait_second_box(INSTALLER_RUNNING[0], box.window)
        self.assert_box_shows(third_box, *INSTALLER_RUNNING, screenshot="third-installer-box.png")
        third_box.confirm()
        self.assertEqual(third.wait_exit(30), Process.status_of(0))
        box.confirm()
        self.assertEqual(blocked.wait_exit(30), Process.status_of(0))
        self.assertEqual(Window.find_all(self.display, TITLE), [], "an installer window showed")
        holder.kill()
        self.assert_machine_unchanged(before, "the refused starts")

    def wait_second_box(self, title, first):
        def other():
            found = [window for window in Window.find_all(self.display, title, self.prefix.scale)
                     if window.id != first.id]
            return MessageBox(found[0]) if found else None
        return wait_for(other, 20, f"a second box titled {title!r}")


class RunningLauncherTest(InstallerCase):
    PREFIX = "running-96"
    ARTIFACTS = "running"
    LAUNCHER_FOLDER = "C:\\RunningLauncher"
    INSTALL_PATHS = (LAUNCHER_FOLDER,)

    def setUp(self):
        super().setUp()
        self.render_boxes((*LAUNCHER_RUNNING, False), (*CLOSE_FAILED, True))

    def test_a_launcher_that_closes_on_the_command(self):
        launcher = self.start_launcher(self.LAUNCHER_FOLDER)
        before = self.machine_state()
        run = self.start_installer("launcher-closes.log")
        run.wait_page("welcome")
        run.agree()

        run.install()
        self.expect_box(*LAUNCHER_RUNNING, single_button=False, screenshot="launcher-running-box.png").cancel()
        run.wait_page("welcome")
        self.assertTrue(launcher.running(), "the launcher was closed after 取消")
        self.assert_machine_unchanged(before, "取消 on the running-launcher box")

        run.install()
        self.expect_box(*LAUNCHER_RUNNING, single_button=False).confirm(single_button=False)
        self.assertEqual(launcher.wait(10), Process.status_of(0))
        self.finish_and_close(run)
        self.check_installation(DEFAULT_INSTALL_PATH, desktop=True)

    def test_a_launcher_that_stays(self):
        received = self.artifacts / "received-by-the-pipe.txt"
        received.unlink(missing_ok=True)
        holder = self.start_holder("pipe-ignore", PIPE, self.prefix.windows_path(received))
        before = self.machine_state()
        run = self.start_installer("launcher-stays.log")
        run.wait_page("welcome")
        run.agree()

        run.install()
        self.expect_box(*LAUNCHER_RUNNING, single_button=False).confirm(single_button=False)
        self.expect_box(*CLOSE_FAILED, screenshot="close-failed-box.png").confirm()
        run.wait_page("welcome")
        self.assertEqual(received.read_bytes(), CLOSE_COMMAND)
        self.assertTrue(holder.running())
        self.assert_machine_unchanged(before, "a launcher that stays")

        # Closed by hand: the install button checks everything again.
        holder.kill()
        run.install()
        self.finish_and_close(run)
        self.check_installation(DEFAULT_INSTALL_PATH, desktop=True)

    def test_an_inbound_only_pipe_counts_and_takes_the_command(self):
        # A launcher that only reads its pipe: a client asking to read as well
        # is refused, yet the launcher runs. The holder ends once it has the
        # command, as a launcher closes.
        received = self.artifacts / "received-by-the-inbound-pipe.txt"
        received.unlink(missing_ok=True)
        holder = self.start_holder("pipe-inbound", PIPE, self.prefix.windows_path(received))
        run = self.start_installer("inbound-pipe.log")
        run.wait_page("welcome")
        run.agree()

        run.install()
        self.expect_box(*LAUNCHER_RUNNING, single_button=False, screenshot="inbound-pipe-box.png").confirm(
            single_button=False)
        self.assertEqual(holder.wait(10), Process.status_of(0))
        self.assertEqual(received.read_bytes(), CLOSE_COMMAND)
        self.finish_and_close(run)
        self.check_registry(DEFAULT_INSTALL_PATH)

    def test_a_busy_pipe_counts_as_a_running_launcher(self):
        self.start_holder("pipe-busy", PIPE)
        before = self.machine_state()
        run = self.start_installer("busy-pipe.log")
        run.wait_page("welcome")
        run.agree()

        run.install()
        self.expect_box(*LAUNCHER_RUNNING, single_button=False, screenshot="busy-pipe-box.png").confirm(
            single_button=False)
        self.expect_box(*CLOSE_FAILED).confirm()
        run.wait_page("welcome")
        self.assert_machine_unchanged(before, "a busy pipe")


if __name__ == "__main__":
    main(__doc__)
