#!/usr/bin/env bash
# Toolkit drawing benchmarks: one frame of the toolkit, and one keystroke in the
# text field with its redraw, each against the same frame drawn
# with plain drawing-library calls, both under Wine on a private Xvfb display.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
cd "$SKARN_ROOT"

skarn_build win >/dev/null
# Not part of the plain build: built here by name.
cmake --build --preset win --target ToolkitRedrawBench ToolkitKeystrokeBench >/dev/null
skarn_window_session_start "$SKARN_ROOT/build/win"
wine "$SKARN_ROOT/build/win/bench/toolkit/ToolkitRedrawBench.exe"
wine "$SKARN_ROOT/build/win/bench/toolkit/ToolkitKeystrokeBench.exe"
