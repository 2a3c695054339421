#!/usr/bin/python3
"""The install button's refusals and the folder dialog, through the real
SkarnLauncher.exe in a bare prefix, driven only with real input.

InstallButtonRefusalsTest, in one installer run: the agreement unticked (with a
"#" in the path too, so the agreement is reported first), then with it ticked
"#" in the path, invalid paths (relative, a drive that is not there, a device
name, a folder name ending in a blank before a separator, which no folder can
have), the Windows folder (also spelt with a trailing dot), drive roots, a path over the length rule (more than
70 characters and more than 140 UTF-8 bytes) and a drive with too little free
space. Each shows its box, found by its title, whose drawn title and message
must equal the same texts drawn by the product's box in the same prefix; after
"确定" the welcome page is back with the same path line and agreement, and
nothing on the drives or in the registry has changed; the path line shows each
path problem in red. Last, a long path that the length rule lets through
(ASCII: more than 70 characters, at most 140 bytes) on a drive with room
installs, typed with a "." folder and a trailing blank: the folder installed
into, and recorded, is the path without them, and "立即打开" starts the
launcher from it.

The free space is real: the test runs in a user and mount namespace of its own
(unshare), where it mounts two tmpfs file systems, 8 MiB and 64 MiB, and maps
them into the prefix as the drives S: and T:; Wine reports their free space
through GetDiskFreeSpaceExW. The installation needs the package, the
uninstaller and 10 MiB more. Where no mount namespace can be had, the test says
so, leaves out the free-space refusal and installs the long path on C:.

FolderDialogTest: "更改" opens the system folder dialog with the installer
window disabled; cancelling it leaves the path as it was; choosing the drive
root C:\\ gives C:\\SkarnLauncher, where the installation then goes.

Screenshots of every box go to the artefacts' "refusals" folder.

Usage: refusals_test.py --installer SkarnLauncher.exe --stage DIR --uninst uninst.exe
                        --skarn-pack skarn-pack --prefixes DIR --artifacts DIR
                        --box-reference BoxReference.exe [TestClass]
"""

import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from installer import EXPANDED_HEIGHT, WIDTH, Points  # noqa: E402
from installer_case import InstallerCase, main  # noqa: E402

AGREEMENT = ("提示", "请先阅读并勾选用户协议和隐私政策。")
INVALID_CHARS = ("提示", "为避免兼容性问题，请不要包含以下字符：#%^[]\n")
INVALID_PATH = ("提示", "路径非法，请使用正确的路径安装!")
SYSTEM_FOLDER = ("提示", "请不要安装到系统目录!")
DRIVE_ROOT = ("提示", "请不要安装到磁盘根目录!")
TOO_LONG = ("路径过长无法启动", "当前安装路径过长，可能导致程序无法正常运行。\n\n请将程序安装至较短路径。")
NO_SPACE = ("提示", "所选磁盘剩余空间不足")

# The checks of the install button after the agreement, in their order: name,
# typed part, pasted part (Chinese cannot be typed), the box.
REFUSALS = [
    ("hash", "C:\\Games#1\\SkarnLauncher", "", INVALID_CHARS),
    ("relative", "Games\\SkarnLauncher", "", INVALID_PATH),
    ("missing-drive", "Q:\\SkarnLauncher", "", INVALID_PATH),
    ("device-name", "C:\\Games\\con", "", INVALID_PATH),
    # A folder whose name ends in a blank, with a separator after it: the system
    # keeps such a name in the path but drops the blank when it creates the
    # folder, so nothing could ever be written there.
    ("blank-ended-folder", "C:\\Games\\Skarn \\sub", "", INVALID_PATH),
    ("blank-ended-windows", "C:\\Windows \\Skarn", "", INVALID_PATH),
    ("windows-folder", "c:/windows/SkarnLauncher", "", SYSTEM_FOLDER),
    # A single trailing dot is dropped from a folder name: this is C:\Windows.
    ("dot-ended-windows", "C:\\Windows.\\Skarn", "", SYSTEM_FOLDER),
    ("drive-root", "C:\\", "", DRIVE_ROOT),
    ("root-by-dots", "Z:\\tmp\\..", "", DRIVE_ROOT),
    # 71 characters, 195 bytes.
    ("too-long", "C:\\Games\\", "斯" * 62, TOO_LONG),
    ("no-space", "S:\\SkarnLauncher", "", NO_SPACE),
]
# 103 characters, all ASCII: over 70 characters but not over 140 bytes.
LONG_PATH_TAIL = ":\\" + "\\".join(["a-folder-with-a-rather-long-name"] * 3) + "\\SkarnLauncher"

SMALL_DRIVE, LARGE_DRIVE = ("s:", 8), ("t:", 64)   # letter, MiB


class DrivesCase(InstallerCase):
    """A prefix with the two small drives, each a tmpfs mounted in this
    process's own mount namespace."""

    def prepare_prefix(self):
        self.drives = {}
        if not have_own_mounts():
            return
        for letter, mebibytes in (SMALL_DRIVE, LARGE_DRIVE):
            folder = self.prefix.path / f"drive-{letter[0]}"
            folder.mkdir(exist_ok=True)
            if not os.path.ismount(folder):
                subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={mebibytes}m", "tmpfs", str(folder)], check=True)
            for entry in folder.iterdir():
                subprocess.run(["rm", "-rf", str(entry)], check=True)
            status = os.statvfs(folder)
            self.assertEqual(status.f_bavail * status.f_frsize, mebibytes << 20, f"the {letter} tmpfs")
            link = self.prefix.path / "dosdevices" / letter
            if link.is_symlink():
                link.unlink()
            link.symlink_to(folder)
            self.drives[letter] = folder


class InstallButtonRefusalsTest(DrivesCase):
    PREFIX = "refusals-96"
    ARTIFACTS = "refusals"

    def test_each_check_refuses_in_its_order_and_changes_nothing(self):
        self.render_boxes(*[(*box, True) for box in [AGREEMENT] + [case[3] for case in REFUSALS]])
        before = self.machine_state(*self.drives.values())

        run = self.start_installer("refusals.log")
        run.wait_page("welcome")
        run.expand()
        # Both the agreement and the path are wrong: the agreement comes first.
        run.set_path("C:\\Games#1\\SkarnLauncher")
        self.refuse(run, "agreement", AGREEMENT, before)
        run.agree()

        for name, typed, pasted, box in REFUSALS:
            if name == "no-space" and not self.drives:
                continue
            run.set_path(typed, pasted)
            frame = self.refuse(run, name, box, before)
            # The line under the field names every problem the button refuses,
            # except the characters, which are the button's rule alone.
            if name != "hash":
                self.assertTrue(run.path_line_red(frame), f"{name}: the path line does not show the problem")

        # Over 70 characters but within 140 bytes, on a drive with room: it
        # installs. Typed with a "." folder and a trailing blank, which the system
        # drops: the folder the checks judged, without them, is the one installed.
        long_path = ("T" if self.drives else "C") + LONG_PATH_TAIL
        parent, _, last = long_path.rpartition("\\")
        run.set_path(parent + "\\.\\" + last + " ")
        frame = run.presented()
        self.assertFalse(run.path_line_red(frame), "the path line finds fault with the long path on T:")
        run.install()
        # "立即打开" starts the launcher from there too.
        self.finish_and_open(run, long_path)
        self.check_installation(long_path, desktop=True, with_launch_record=True)
        self.assertEqual(sorted(entry.name for entry in self.prefix.unix_path(parent).iterdir()), ["SkarnLauncher"])

    def refuse(self, run, name, box, before):
        """Presses the install button, which must show the box; after "确定"
        the window must show the same path line and agreement, and nothing may
        have changed on the machine. Returns the frame before the press."""
        frame = run.presented()
        run.install()
        self.expect_box(*box, screenshot=f"{name}-box.png").confirm()
        run.wait_page("welcome")
        self.assertEqual(run.window.logical_size(), (WIDTH, EXPANDED_HEIGHT), name)
        after = run.presented()
        for area in (Points.PATH_LINE_AREA, Points.AGREEMENT_AREA):
            self.assertTrue(run.window.crop(after, *area) == run.window.crop(frame, *area),
                            f"{name}: the window changed at {area}")
        self.assert_machine_unchanged(before, name)
        return frame


class FolderDialogTest(DrivesCase):
    PREFIX = "refusals-96"
    ARTIFACTS = "folder-dialog"
    INSTALL_PATHS = ("C:\\SkarnLauncher",)
    # Plain background of the panel: a click there takes the focus (and the
    # caret) off the path field.
    NEUTRAL_POINT = (400, 465)

    def test_the_folder_dialog_picks_or_leaves_the_path(self):
        run = self.start_installer("folder-dialog.log")
        run.wait_page("welcome")
        run.agree()
        run.expand()
        run.set_path("C:\\Games\\Kept")
        run.click(self.NEUTRAL_POINT)
        shown = run.presented()

        # Cancelled: the field and its line stay as they were.
        dialog = self.open_dialog(run)
        dialog.key("Escape")
        dialog.wait_gone()
        run.wait_page("welcome")
        after = run.presented()
        for area in (Points.PATH_BOX_AREA, Points.PATH_LINE_AREA):
            self.assertTrue(run.window.crop(after, *area) == run.window.crop(shown, *area),
                            f"the cancelled dialog changed the window at {area}")

        # A drive root chosen: its sub-folder is where the installation goes.
        dialog = self.open_dialog(run)
        dialog.type_text("C:\\")
        dialog.key("Return")
        dialog.wait_gone()
        run.wait_page("welcome")
        picked = run.presented()
        self.assertFalse(run.window.crop(picked, *Points.PATH_BOX_AREA) == run.window.crop(shown, *Points.PATH_BOX_AREA),
                         "the chosen folder did not reach the path field")
        run.window.screenshot(self.artifacts / "picked.png")
        run.install()
        self.finish_and_close(run)
        self.check_installation("C:\\SkarnLauncher", desktop=True)

    def open_dialog(self, run):
        """Presses "更改"; the dialog comes up and the installer window is
        disabled (darkened) until it closes. Returns the dialog with the focus."""
        dialog = run.open_folder_dialog()
        run.window.screenshot(self.artifacts / "dialog-up.png")
        # No window manager runs on the test display: the dialog gets the focus directly.
        self.display.run(["xdotool", "windowfocus", "--sync", dialog.id])
        return dialog


def have_own_mounts():
    return os.environ.get("SKARN_E2E_OWN_NAMESPACE") == "1"


def enter_own_mount_namespace():
    """Runs this script again in a user and mount namespace of its own, where
    it may mount file systems that nobody else sees and that end with it. A
    machine that grants none (a container without the capability, user
    namespaces switched off) runs the script as it is, without the drives."""
    if "SKARN_E2E_OWN_NAMESPACE" in os.environ:
        return
    with tempfile.TemporaryDirectory() as folder:
        def grants(unshare):
            probe = [*unshare, "mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", folder]
            return subprocess.run(probe, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
        unshare = next((command for command in (["unshare", "--user", "--map-root-user", "--mount"],
                                                ["unshare", "--mount"]) if grants(command)), None)
    if unshare:
        os.environ["SKARN_E2E_OWN_NAMESPACE"] = "1"
        os.execvp(unshare[0], [*unshare, sys.executable, *sys.argv])
    os.environ["SKARN_E2E_OWN_NAMESPACE"] = "0"
    print("refusals_test: this machine grants no mount namespace (unshare failed), so there are no small "
          "drives: the free-space refusal is left out and the long path installs on C:", file=sys.stderr)


if __name__ == "__main__":
    enter_own_mount_namespace()
    main(__doc__)
