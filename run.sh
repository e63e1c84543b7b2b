#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts the program
# from its installation folder (build/release/app).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vconv_install_deps

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVCONV_TESTS=OFF >/dev/null
cmake --build build/release -j "$(vconv_jobs)"

cd build/release/app
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting vconv under Xvfb (virtual display, nothing is shown on screen)."
  exec xvfb-run -a -s "-screen 0 1280x800x24" ./vconv
fi
exec ./vconv
