#!/usr/bin/env bash
# Takes docs/screenshot.png: the main window with rows of real (generated)
# media files, under a virtual X server. Usage: scripts/screenshot.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/screenshot}"
out="$root/docs/screenshot.png"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVCONV_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target shell_screenshot

fx="$build/fixtures"
files=("$fx/video.mp4" "$fx/bars.mp4" "$fx/video.mkv" "$fx/中文 视频.mp4" "$fx/video.avi" "$fx/audio.mp3" "$fx/picture.png")

# The program finds its folders from the working directory: the installation folder.
cd "$build/app"
export SDL_AUDIODRIVER=dummy
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x960x24" env QT_QPA_PLATFORM=xcb \
    "$build/tests/shell_screenshot" "$out" "${files[@]}"
else
  echo "xvfb-run not found; drawing offscreen instead" >&2
  QT_QPA_PLATFORM=offscreen "$build/tests/shell_screenshot" "$out" "${files[@]}"
fi
echo "$out"
