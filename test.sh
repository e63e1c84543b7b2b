#!/usr/bin/env bash
# Installs what is missing, builds the sanitized test build (build/test)
# and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vconv_install_deps

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVCONV_SANITIZE=ON -DVCONV_TESTS=ON >/dev/null
cmake --build build/test -j "$(vconv_jobs)"

export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0
cd build/test
ctest --output-on-failure -j "$(vconv_jobs)" "$@"
