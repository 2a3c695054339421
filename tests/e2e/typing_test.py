#!/usr/bin/python3
"""The install-path field of the real SkarnLauncher.exe, in a bare prefix,
driven only with real input.

PathFieldTypingTest:
- Typed characters: é, ü and ß on keys of their own, as on a keyboard layout
  that has them, and a Chinese character on one more (no input method), typed
  after ASCII in one path, three times over. Each time the field must show
  exactly what the same text pasted shows, and the last path is installed to.
- Pairs of UTF-16 units: a pasted character beyond the plane (an emoji) goes
  whole with one Backspace, Left steps over it whole, and Ctrl+Backspace deletes
  like Backspace but leaves no character of its own; what is installed is the
  path as the field shows it.
- A window that cannot be made: started where it has no display, the installer
  ends with -1 at once and leaves the single-instance mutex free, so the next
  installer shows its window.

Usage: typing_test.py --installer SkarnLauncher.exe --stage DIR --uninst uninst.exe
                      --skarn-pack skarn-pack --prefixes DIR --artifacts DIR
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import installer_case  # noqa: E402
from driver import Process, Window  # noqa: E402
from installer import TITLE, Points  # noqa: E402
from installer_case import InstallerCase, main  # noqa: E402

# Keys of a keyboard that carries these characters: keycode, then the keysyms
# without and with Shift. Keys that no typed path here needs (the brackets, the
# apostrophe and the grave accent), so their own characters are not missed.
KEYS = {
    34: ("eacute", "Eacute"),
    35: ("udiaeresis", "Udiaeresis"),
    48: ("ssharp",),
    49: ("U9A81",),   # U+9A81, a Chinese character whose two bytes look like a GBK pair
}
TYPED = [("type", "C:\\x"), ("key", "eacute"), ("key", "udiaeresis"), ("key", "ssharp"), ("key", "eacute"),
         ("key", "U9A81"), ("type", "y")]
TYPED_PATH = "C:\\x\u00e9\u00fc\u00df\u00e9\u9a81y"

EMOJI = "\U0001F600"
PAIRS_PATH = "C:\\Skarn\\ab" + EMOJI


class PathFieldTypingTest(InstallerCase):
    PREFIX = "typing-96"
    ARTIFACTS = "typing"
    INSTALL_PATHS = (TYPED_PATH, PAIRS_PATH)

    def test_typed_characters_reach_the_field_as_themselves(self):
        run = self.start_installer("typed.log")
        run.wait_page("welcome")
        run.agree()
        run.expand()
        self.give_keys_their_keycodes()
        reference = self.field_showing_pasted(run, TYPED_PATH)
        for attempt in range(1, 4):
            run.set_path("")
            for kind, what in TYPED:
                if kind == "type":
                    run.window.type_text(what)
                else:
                    run.window.key(what)
            shown = self.field_picture(run)
            if shown != reference:
                shown.save_png(self.artifacts / f"typed-{attempt}.png")
                reference.save_png(self.artifacts / "typed-wanted.png")
                self.fail(f"attempt {attempt}: the field does not show {TYPED_PATH!r} (see typed-*.png)")
        self.install_and_check(run, TYPED_PATH)

    def test_pairs_of_units_and_ctrl_backspace(self):
        run = self.start_installer("pairs.log")
        run.wait_page("welcome")
        run.agree()
        run.expand()
        reference = self.field_showing_pasted(run, PAIRS_PATH)
        run.set_path("", "C:\\Skarn\\a" + EMOJI)
        run.window.key("BackSpace")                    # the emoji, whole
        run.window.paste(EMOJI + "c")
        run.window.key("Left", "Left")                 # over "c", then over the emoji
        run.window.type_text("b")
        run.window.key("End", "ctrl+BackSpace")        # "c", and no character in its place
        shown = self.field_picture(run)
        if shown != reference:
            shown.save_png(self.artifacts / "pairs.png")
            reference.save_png(self.artifacts / "pairs-wanted.png")
            self.fail(f"the field does not show {PAIRS_PATH!r} (see pairs*.png)")
        self.install_and_check(run, PAIRS_PATH)

    def test_a_window_that_cannot_be_made_ends_the_installer(self):
        # Without a display Wine can make no window: CreateWindowExW fails.
        log = self.artifacts / "no-display.log"
        log.unlink(missing_ok=True)
        failed = self.prefix.start(Path(installer_case.options.installer).resolve(), remove_env=("DISPLAY",), log=log)
        self.addCleanup(failed.kill)
        self.assertEqual(failed.wait(60), Process.status_of(-1))
        # With no window to show it, one line tells why.
        output = log.read_text(encoding="utf-8", errors="replace")
        self.assertIn("Program error: std::runtime_error: Error creating window handle.\n", output)
        # The single-instance mutex went with it: the next installer shows its
        # window, not the box of an installer already running. (Wine's desktop
        # process, which that installer started without a display, would give
        # the next one's windows no display either: it is ended first.)
        self.prefix.wine("taskkill", "/f", "/im", "explorer.exe")
        run = self.start_installer("after-no-display.log")
        run.wait_page("welcome")
        self.assertEqual(Window.find_all(self.display, "错误"), [])
        self.assertEqual(len(Window.find_all(self.display, TITLE)), 1)

    # ------------------------------------------------------------------ helpers

    def give_keys_their_keycodes(self):
        """Puts the characters on keys, as a keyboard layout that has them does.
        A keysym without a keycode makes xdotool remap a spare key for each
        press, and Wine reads a key's character when the program translates it,
        by when the key may carry the next one or none. Done while the
        installer is connected: an X server resets its keymap when its last
        client leaves. Wine takes the new mapping before the keys that follow."""
        for keycode, keysyms in KEYS.items():
            self.display.run(["xmodmap", "-e", f"keycode {keycode} = {' '.join(keysyms)}"])
        table = self.display.run(["xmodmap", "-pke"])
        for keycode, keysyms in KEYS.items():
            self.assertRegex(table, rf"(?m)^keycode +{keycode} = {keysyms[0]}\b", "the key map did not take")

    def field_picture(self, run):
        """The field's pixels with its whole text selected (a selection hides
        the caret, so the blink does not count), once they stand still."""
        run.window.key("ctrl+a")
        frame = run.window.wait_still(interval=0.3, region=Points.PATH_BOX_AREA)
        return run.window.crop(frame, *Points.PATH_BOX_AREA)

    def field_showing_pasted(self, run, text):
        """The field's picture with the text pasted: what it must show when the
        same text is typed."""
        run.set_path("", text)
        return self.field_picture(run)

    def install_and_check(self, run, install_path):
        run.install()
        self.finish_and_close(run)
        self.check_installation(install_path)


if __name__ == "__main__":
    main(__doc__)
