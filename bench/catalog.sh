#!/usr/bin/env bash
# Start-up loading of the shipped catalog: median time of a whole load (ms),
# the first load, the number of files parsed and the profiles loaded.
# $1: the Release build folder (bench/run.sh passes it).
set -euo pipefail
build=${1:?build folder}
"$build/bench/bench_catalog" "$build/app"
