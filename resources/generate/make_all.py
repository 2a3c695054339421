#!/usr/bin/python3
"""Regenerates every embedded UI asset under resources/ (see README.md).

Usage: /usr/bin/python3 resources/generate/make_all.py [--preview DIR] [--check]

--check renders everything twice into scratch copies and fails unless both
runs match each other and the files that were there before, byte for byte.
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)
STEPS = ["make_images.py", "make_icon.py", "make_sound.py", "make_font.py"]


def outputs():
    names = [name for name in os.listdir(RESOURCES)
             if os.path.splitext(name)[1] in (".png", ".ico", ".wav", ".ttf", ".LICENSE")]
    return sorted(names) + [os.path.join("generate", "font_characters.txt")]


def run(extra_image_arguments):
    for step in STEPS:
        arguments = [sys.executable, os.path.join(HERE, step)]
        if step in ("make_images.py", "make_icon.py"):
            arguments += extra_image_arguments
        subprocess.run(arguments, check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also write window mock-ups to DIR")
    parser.add_argument("--check", action="store_true", help="verify that the output is reproducible")
    args = parser.parse_args()
    image_arguments = ["--preview", args.preview] if args.preview else []
    if not args.check:
        run(image_arguments)
        return 0
    with tempfile.TemporaryDirectory() as scratch:
        before = {name: os.path.join(scratch, "before", name) for name in outputs()}
        for name, copy in before.items():
            os.makedirs(os.path.dirname(copy), exist_ok=True)
            shutil.copyfile(os.path.join(RESOURCES, name), copy)
        run(image_arguments)
        first = {}
        for name in outputs():
            first[name] = os.path.join(scratch, "first", name)
            os.makedirs(os.path.dirname(first[name]), exist_ok=True)
            shutil.copyfile(os.path.join(RESOURCES, name), first[name])
        run([])
        differing = [name for name in outputs()
                     if not filecmp.cmp(first.get(name, os.devnull), os.path.join(RESOURCES, name), shallow=False)
                     or name not in before
                     or not filecmp.cmp(before[name], os.path.join(RESOURCES, name), shallow=False)]
    if differing:
        print("not reproduced byte for byte: " + ", ".join(differing))
        return 1
    print(f"{len(outputs())} files reproduced byte for byte")
    return 0


if __name__ == "__main__":
    sys.exit(main())
