#!/usr/bin/python3
"""A failed installation and closing the window in each state, through the real
SkarnLauncher.exe in a bare prefix, driven only with real input.

The taskbar button's progress is what the program asks of the taskbar list: the
prefix registers win/TaskbarRecorder.dll as the class's server (Wine has no
taskbar on a bare X display and its own object ignores the calls), which writes
each call down.

FailureAndRetryTest: a package file of the target folder held open without
sharing by another process (PipeAndMutexHolder) makes the extraction fail: the
failure box with its exact text, the reason on standard output, the taskbar
error state after the progress so far; after "确定" the welcome page is back
and the taskbar shows no progress; with the file let go, a second attempt
installs everything (the progress on the taskbar up to the whole, then none),
and Alt+F4 on the finish page ends the installer at once with 0.

ClosingWhileInstallingTest: the installation is caught on its progress page by
stopping the process (SIGSTOP) at its first frame there, Alt+F4 and a click on
the close button are sent while it is stopped, and it is then let run in small
slices: the close button takes its disabled look on the progress page (so the
input before it has been handled there), no box comes up and the installation
goes on to the finish page.

Screenshots go to the artefacts' "failures" folder.

Usage: failures_test.py --installer SkarnLauncher.exe --stage DIR --uninst uninst.exe
                        --skarn-pack skarn-pack --prefixes DIR --artifacts DIR
                        --box-reference BoxReference.exe --holder PipeAndMutexHolder.exe
                        --taskbar-recorder TaskbarRecorder.dll [TestClass]
"""

import os
import signal
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import installer_case  # noqa: E402
from driver import Process, Window, wait_for  # noqa: E402
from installer import COLLAPSED_HEIGHT, DEFAULT_INSTALL_PATH, WIDTH, Points  # noqa: E402
from installer_case import InstallerCase, main  # noqa: E402

FAILED = ("提示", "安装失败，请尝试重试/修改安装路径/重新启动计算机。")
TASKBAR_LIST_SERVER = r"HKLM\Software\Classes\CLSID\{56FDF344-FD6D-11d0-958A-006097C9A090}\InprocServer32"
# TBPFLAG values.
NO_PROGRESS, NORMAL, ERROR = 0, 2, 4
WHOLE = 1048576     # the taskbar's total: the program reports fractions of it


class TaskbarCase(InstallerCase):
    PREFIX = "failures-96"
    ARTIFACTS = "failures"

    def setUp(self):
        super().setUp()
        recorder = self.prefix.windows_path(installer_case.options.taskbar_recorder)
        for arguments in (("/ve", "/d", recorder), ("/v", "ThreadingModel", "/d", "Both")):
            self.assertEqual(self.prefix.wine("reg", "add", TASKBAR_LIST_SERVER, *arguments, "/f"), 0)
        self.taskbar_log = self.artifacts / f"taskbar-{self._testMethodName}.log"
        self.taskbar_log.unlink(missing_ok=True)

    def start_recorded_installer(self, log_name, program=None):
        return self.start_installer(log_name, extra_env={"SKARN_TASKBAR_LOG": self.prefix.windows_path(self.taskbar_log)},
                                    program=program)

    def taskbar_calls(self):
        """[("state", flags) or ("value", completed, total)], every call on one window."""
        calls, windows = [], set()
        if self.taskbar_log.exists():
            for line in self.taskbar_log.read_text(encoding="utf-8").splitlines():
                kind, *fields = line.split("\t")
                values = dict(field.split("=", 1) for field in fields)
                windows.add(values["hwnd"])
                calls.append((kind, int(values["flags"])) if kind == "state"
                             else (kind, int(values["completed"]), int(values["total"])))
        self.assertLessEqual(len(windows), 1, "taskbar calls for more than one window")
        return calls

    def wait_taskbar_state(self, flags, after):
        """Waits for the taskbar calls to end in that state, after the first
        `after` calls; returns the calls."""
        wait_for(lambda: len(self.taskbar_calls()) > after and self.taskbar_calls()[-1] == ("state", flags), 10,
                 f"the taskbar state {flags}")
        return self.taskbar_calls()

    def check_progress_calls(self, calls, to_whole):
        """One progress round: the normal state, then values that only grow, up
        to the whole when it finished and short of it when it failed."""
        self.assertEqual(calls[0], ("state", NORMAL), calls)
        values = [call[1] for call in calls[1:]]
        self.assertTrue(values and all(call[0] == "value" and call[2] == WHOLE for call in calls[1:]), calls)
        self.assertEqual(values[0], 0, calls)
        self.assertEqual(values, sorted(values), calls)
        if to_whole:
            self.assertEqual(values[-1], WHOLE, calls)
        else:
            self.assertLess(values[-1], WHOLE, calls)


class FailureAndRetryTest(TaskbarCase):
    def test_a_locked_file_fails_the_installation_and_a_retry_succeeds(self):
        self.render_boxes((*FAILED, True))
        locked = DEFAULT_INSTALL_PATH + "\\config\\launcher.ini"
        self.prefix.unix_path(locked).parent.mkdir(parents=True)
        holder = self.start_holder("file", locked)

        log = "locked-file.log"
        run = self.start_recorded_installer(log)
        run.wait_page("welcome")
        # The taskbar list is made once the window shows, before any input is
        # taken: its first call may come after the first frame.
        self.assertEqual(self.wait_taskbar_state(NO_PROGRESS, 0), [("state", NO_PROGRESS)])
        run.agree()
        run.install()
        frames, end = run.watch_installation()
        self.assertEqual(end, "box")
        box = self.expect_box(*FAILED, screenshot="failure-box.png")
        run.window.screenshot(self.artifacts / "failure-behind-box.png")
        output = (self.artifacts / log).read_text(encoding="utf-8", errors="replace")
        # One line: where, the error's kind, and its message naming the file.
        self.assertRegex(output, r"(?m)^Install error: \S*IOException: .*launcher\.ini.*$")

        calls = self.wait_taskbar_state(ERROR, 1)
        self.assertEqual(calls[-1], ("state", ERROR))
        self.check_progress_calls(calls[1:-1], to_whole=False)
        box.confirm()
        run.wait_page("welcome")
        self.assertEqual(self.wait_taskbar_state(NO_PROGRESS, len(calls))[len(calls):], [("state", NO_PROGRESS)])
        failed_round = len(calls) + 1

        # The file let go: the same window installs.
        holder.kill()
        run.install()
        frames, end = run.watch_installation()
        self.assertEqual(end, "finish")
        run.wait_page("finish")
        self.assertEqual(run.window.logical_size(), (WIDTH, COLLAPSED_HEIGHT))
        calls = self.wait_taskbar_state(NO_PROGRESS, failed_round)
        self.check_progress_calls(calls[failed_round:-1], to_whole=True)

        # The finish page closes at once.
        run.window.key("alt+F4")
        self.assertEqual(run.wait_exit(10), Process.status_of(0))
        self.check_installation(DEFAULT_INSTALL_PATH, desktop=True)


class ClosingWhileInstallingTest(TaskbarCase):
    def test_alt_f4_and_the_close_button_change_nothing_while_installing(self):
        options = installer_case.options
        run = self.start_recorded_installer("closing-while-installing.log", program=options.large_installer)
        run.wait_page("welcome")
        run.agree()
        # The close button's looks on the welcome page: plain, and under the pointer.
        run.window.move_to(*Points.CLOSE)
        hover = self.close_button_look(run)
        run.window.move_to(*Points.INSTALL)
        plain = self.close_button_look(run)
        self.assertFalse(hover == plain, "the close button shows no hover look")

        # Stopped, the installer is sent the install click, Alt+F4 and a click on
        # the close button at once; running again, it handles them in that order,
        # the last two on the progress page, long before 256 MiB are written.
        pid = run.window.pid()
        os.kill(pid, signal.SIGSTOP)
        try:
            run.install()
            run.window.key("alt+F4")
            run.window.click(*Points.CLOSE)
        finally:
            os.kill(pid, signal.SIGCONT)

        disabled = []
        def on_progress(frame):
            look = run.window.crop(frame, *Points.CLOSE_AREA)
            if look != hover and look != plain:
                disabled.append(frame)
        frames, end = run.watch_installation(on_progress=on_progress)
        self.assertEqual(end, "finish")
        self.assertTrue(disabled, "the close button never took another look on the progress page: "
                                  "the input sent there was not handled there")
        disabled[0].save_png(self.artifacts / "close-button-while-installing.png")
        run.wait_page("finish")
        self.assertEqual(Window.find_all(self.display, "提示"), [], "a box came up")
        self.assertTrue(run.process.running(), "the installer ended")
        calls = self.wait_taskbar_state(NO_PROGRESS, 1)
        self.check_progress_calls(calls[1:-1], to_whole=True)
        self.check_installation(DEFAULT_INSTALL_PATH, desktop=True, stage=options.large_stage)

        # The finish page closes at once.
        run.click(Points.CLOSE)
        self.assertEqual(run.wait_exit(10), Process.status_of(0))

    def close_button_look(self, run):
        return run.window.crop(run.presented(), *Points.CLOSE_AREA)


if __name__ == "__main__":
    main(__doc__)
