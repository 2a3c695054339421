#!/usr/bin/python3
"""Builds the button-press sound, resources/CLICKSND.wav, with sox.

Usage: /usr/bin/python3 resources/generate/make_sound.py

A soft, wooden "tock": a very short bright tick for the attack, a falling
resonant tone for the body and a low, quiet tail, each with its own
logarithmic decay, mixed and levelled to -6 dBFS. sox renders every part
without dither (-D) and without noise sources, so the samples are the same on
every run. The samples are then wrapped in a plain PCM WAVE header (format
tag 1, 48,000 Hz, mono, 24-bit), which every Windows sound path accepts.
"""

import os
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(os.path.dirname(HERE), "CLICKSND.wav")
RATE = 48000
RAW = ["-t", "raw", "-e", "signed-integer", "-b", "24", "-c", "1", "-r", str(RATE), "-L"]

# (name, length in seconds, sox synth tone, peak volume)
PARTS = [
    ("tick", 0.012, ["sine", "4200"], 0.30),
    ("body", 0.090, ["sine", "1900-1250"], 0.70),
    ("tail", 0.100, ["sine", "640-560"], 0.35),
]
LENGTH = 0.100


def sox(*arguments):
    subprocess.run(["sox", "-D", "-V1", *arguments], check=True)


def main():
    with tempfile.TemporaryDirectory() as work:
        parts = []
        for name, length, tone, volume in PARTS:
            path = os.path.join(work, name + ".raw")
            # fade l: logarithmic shape; 0.4 ms in keeps the attack crisp without a step.
            sox("-n", *RAW, path, "synth", f"{length}", *tone,
                "fade", "l", "0.0004", f"{length}", f"{length - 0.0004:.4f}",
                "vol", f"{volume}", "pad", "0", f"{LENGTH - length:.4f}")
            parts.append(path)
        mixed = os.path.join(work, "mixed.raw")
        sox("-m", *sum(([*RAW, path] for path in parts), []), *RAW, mixed, "gain", "-n", "-6")
        with open(mixed, "rb") as handle:
            frames = handle.read()
    if len(frames) % 3:
        raise SystemExit("sox wrote a partial 24-bit sample")
    with wave.open(OUTPUT, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(3)
        out.setframerate(RATE)
        out.writeframes(frames)
    print(f"CLICKSND.wav: {len(frames) // 3} samples, {len(frames) // 3 * 1000 / RATE:.0f} ms, "
          f"{os.path.getsize(OUTPUT)} bytes")


if __name__ == "__main__":
    sys.exit(main())
