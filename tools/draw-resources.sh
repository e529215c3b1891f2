#!/usr/bin/env bash
# Redraws the icon and the Credits picture into resources/. The output is committed; run this after
# changing tools/draw-resources/main.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S tools/draw-resources -B build/draw-resources -G Ninja
cmake --build build/draw-resources
QT_QPA_PLATFORM=offscreen build/draw-resources/draw-resources resources
