#!/usr/bin/env bash
# Fuzzes the catalog reader, vconv-cli's command line and the probe for
# SECONDS each (default 60) with libFuzzer (Debian's clang), in build/fuzz.
# Seeds: tests/fuzz/corpus/<harness> (and the test clips for the probe).
# What a run finds (a crash, a leak is not looked for, a timeout) is copied
# into tests/fuzz/corpus/<harness>/, where the ordinary test build replays it
# (ctest -R fuzz.replay) until it is fixed; keep it there afterwards.
#   tests/fuzz/run.sh [SECONDS] [JOBS]   (JOBS parallel runs of each harness)
set -euo pipefail
seconds=${1:-60}
jobs=${2:-1}
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
build=$src/build/fuzz
if ! command -v clang++ >/dev/null; then
  echo "run.sh: clang++ is missing (apt-get install clang)" >&2
  exit 2
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVCONV_FUZZ=ON -DVCONV_TESTS=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${BUILD_JOBS:-6}" --target fuzz_catalog fuzz_cliargs fuzz_probe vconv_fixtures >/dev/null

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
status=0
for harness in catalog cliargs probe; do
  work=$build/corpus/$harness findings=$build/findings/$harness
  mkdir -p "$work" "$findings"
  seeds=("$here/corpus/$harness")
  [ "$harness" = probe ] && seeds+=("$build/fixtures")
  # Small inputs: a catalog file or a command line is short, and a media
  # file of a few kilobytes already reaches every demuxer's header code.
  max_len=4096
  [ "$harness" = probe ] && max_len=65536
  log=$build/findings/$harness.log
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
  set +e
  # From the findings folder: parallel jobs write their fuzz-N.log there.
  (cd "$findings" && "$build/fuzz/fuzz_$harness" "$work" "${seeds[@]}" -max_total_time="$seconds" \
    -max_len=$max_len -timeout=30 -rss_limit_mb=4096 -artifact_prefix="$findings/" "${parallel[@]}" \
    -print_final_stats=1) >"$log" 2>&1
  rc=$?
  set -e
  if [ "$jobs" -gt 1 ]; then
    cat "$findings"/fuzz-*.log >>"$log" 2>/dev/null || true
    rm -f "$findings"/fuzz-*.log
  fi
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | awk '{s += $2} END {print s + 0}')
  found=$(find "$findings" -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  echo "$harness: $runs executions in ${seconds}s, $found findings (exit $rc, log $log)"
  if [ "$found" -gt 0 ]; then
    cp "$findings"/crash-* "$findings"/timeout-* "$findings"/oom-* "$here/corpus/$harness/" 2>/dev/null || true
    status=1
  fi
done
exit $status
