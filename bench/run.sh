#!/usr/bin/env bash
# bench/run.sh [NAME ...]: builds the Release build with the benchmark
# programs and runs the named benchmarks (all without a name). Each prints
# one line per figure, "NAME.figure: value"; ratios end in "-ratio".
# A benchmark is a script bench/NAME.sh; it gets the build folder as $1.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vconv_install_deps
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVCONV_TESTS=OFF -DVCONV_BENCH=ON >/dev/null
cmake --build build/release -j "$(vconv_jobs)" >/dev/null

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in bench/*.sh; do
    n=$(basename "$f" .sh)
    # The product benchmark runs the watermark and pieces ones itself;
    # compare.sh sets two builds against each other.
    [ "$n" = run ] || [ "$n" = compare ] || { { [ "$n" = watermark ] || [ "$n" = pieces ]; } && [ -f bench/product.sh ]; } || names+=("$n")
  done
fi
status=0
for n in "${names[@]}"; do
  if [ ! -f "bench/$n.sh" ]; then echo "unknown benchmark: $n" >&2; status=2; continue; fi
  bash "bench/$n.sh" "$PWD/build/release" || status=1
done
exit $status
