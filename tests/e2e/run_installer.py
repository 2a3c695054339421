#!/usr/bin/python3
"""Runs SkarnLauncher.exe under Wine, as scripts/run.sh does, in a bare prefix
of its own (reset first, like a machine that never had the launcher).

With --display (a display the user sees) the installer is the user's to drive;
without, it runs on a private Xvfb and walks through a default installation by
itself: the agreement ticked, the custom panel opened (the proposed folder kept,
the desktop shortcut kept), install, "立即打开". A screenshot of each page goes
to --screenshots. Either way it then prints where the launcher was installed,
the files written, the uninstall entry and the shortcuts.

Usage: run_installer.py --installer SkarnLauncher.exe --prefix DIR --screenshots DIR
                        --skarn-pack skarn-pack [--display NAME]
"""

import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from driver import Display, DriverError, Prefix, Process  # noqa: E402
from installer import (GRAPHICS_DRIVERS_KEY, PUBLIC_DESKTOP, START_MENU_FOLDER, UNINSTALL_KEY,  # noqa: E402
                       InstallerRun, MessageBox, decode_install_config, launch_record, reset_install_state)


def walk_through(run, shots):
    """A default installation through the window; returns the exit status."""
    run.wait_page("welcome")
    print(f"  welcome page:  {run.presented().save_png(shots / '1-welcome.png')}")
    run.agree()
    run.expand()
    print(f"  custom panel:  {run.presented().save_png(shots / '2-custom-panel.png')}")
    run.install()
    frames, end = run.watch_installation()
    if frames:
        frame = frames[len(frames) // 2]
        print(f"  progress page: {frame.save_png(shots / '3-progress.png')} ({len(frames)} frames seen)")
    if end != "finish":
        box = MessageBox.find(run.display, "提示")
        print(f"  a message box instead of the finish page: {box.screenshot(shots / '3-box.png')}")
        box.confirm()
        raise DriverError("the installation did not finish")
    run.wait_page("finish")
    print(f"  finish page:   {run.presented().save_png(shots / '4-finish.png')}")
    run.open_now()
    return run.wait_exit(30)


def report(prefix, skarn_pack):
    entry = prefix.registry_values(UNINSTALL_KEY)
    if entry is None:
        print("\nNothing installed: there is no uninstall entry.")
        return False
    install_path = entry.get("InstPath", "")
    folder = prefix.unix_path(install_path)
    print(f"\nInstalled to {install_path}")
    print(f"  (on this machine: {folder})")
    print("\nFiles written:")
    for path in sorted(p for p in folder.rglob("*") if p.is_file()):
        print(f"  {path.stat().st_size:>10}  {path.relative_to(folder).as_posix()}")
    config = folder / "installConfig.ini"
    if config.exists():
        try:
            document = decode_install_config(skarn_pack, config)
            print(f"\ninstallConfig.ini decrypted: install.installExe = {document['install']['installExe']!r}")
        except Exception as error:  # a report, not a test: say what went wrong and go on
            print(f"\ninstallConfig.ini could not be read: {error}")
    print(f"\nUninstall entry {UNINSTALL_KEY}:")
    for name, value in entry.items():
        print(f"  {name} = {value}")
    print(f"\n{GRAPHICS_DRIVERS_KEY}: TdrDelay = {prefix.registry_value(GRAPHICS_DRIVERS_KEY, 'TdrDelay')}")
    print("\nShortcuts:")
    start_menu = prefix.unix_path(START_MENU_FOLDER)
    for link in sorted(start_menu.glob("*.lnk")) if start_menu.exists() else []:
        print(f"  {START_MENU_FOLDER}\\{link.name}")
    desktop = prefix.unix_path(PUBLIC_DESKTOP + "\\Skarn.lnk")
    if desktop.exists():
        print(f"  {PUBLIC_DESKTOP}\\Skarn.lnk")
    record = launch_record(folder)
    if record:
        print(f"\nThe launcher was started: {record['commandLine']} in {record['workingDirectory']}, "
              f"COMPLUS_Version {'set' if record['complusVersionSet'] == 'yes' else 'not set'}")
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--installer", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--skarn-pack", required=True)
    parser.add_argument("--display")
    options = parser.parse_args()

    display = Display.attach(options.display) if options.display else Display(1600, 1200).start()
    shots = Path(options.screenshots)
    shots.mkdir(parents=True, exist_ok=True)
    prefix = Prefix(options.prefix, display)
    try:
        print(f"Wine prefix (bare, no font substitutes): {prefix.path}")
        prefix.create()
        prefix.stop_server()
        prefix.start_server()
        reset_install_state(prefix)
        log = shots / "installer-output.txt"
        log.unlink(missing_ok=True)
        run = InstallerRun(prefix, options.installer, log=log)
        if options.display:
            print(f"SkarnLauncher.exe is on display {options.display}; this ends when it ends.")
            status = run.process.wait(None)
        else:
            print(f"No display: a default installation on a private Xvfb ({display.name}), screenshots:")
            status = walk_through(run, shots)
        print(f"\nSkarnLauncher.exe ended with status {status}"
              f"{'' if status == Process.status_of(0) else ' (not 0)'}")
        installed = report(prefix, options.skarn_pack)
        return 0 if status == Process.status_of(0) and (installed or options.display) else 1
    finally:
        prefix.stop_server()
        display.stop()


if __name__ == "__main__":
    sys.exit(main())
