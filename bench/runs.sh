#!/usr/bin/env bash
# Runs of many files: the encoder admitting tasks against its measured budget
# of memory and cores, against every task started at once (no budget, the
# libraries' thread counts). Sixteen 720p x264 files of 4 s in one encoder,
# the two ways paired and alternated over several rounds; then a batch of
# one hundred 1080p x264 clips of 1 s (scaled down in length from real files
# so the run stays short; the peak is set by the tasks running together, not
# by their length), admitted only: all at once it would need about 100 GB.
# Prints runs.<figure>: MEDIAN (min, max); ratios are admitted / all at once.
# On a machine that others load, the wall ratio leans against the admitted
# run (its fewer threads get a smaller share of a busy scheduler); the CPU
# ratio and the load average printed beside it tell how far.
set -euo pipefail
build="$1"
bench="$build/bench/bench_runs"
app="$build/app"
work="$build/bench-runs-data"
rounds=${RUNS_ROUNDS:-3}
mkdir -p "$work"
clip720="$work/clip720.mp4"
clip1080="$work/clip1080.mp4"
# A source that costs something to decode: noise over a moving pattern, at a high bitrate.
make_clip() {
  [ -f "$1" ] || ffmpeg -y -loglevel error -nostdin -f lavfi -i "testsrc2=size=$2:rate=25" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100" -t "$3" -vf "noise=alls=12:allf=t" \
    -c:v libx264 -preset veryfast -b:v 8M -pix_fmt yuv420p -c:a aac -ac 2 "$1"
}
make_clip "$clip720" 1280x720 4
make_clip "$clip1080" 1920x1080 1

results="$work/results.txt"
: >"$results"
load_before=$(cut -d' ' -f1 /proc/loadavg)
# run_once LABEL ARGS...: appends "LABEL wall cpu maxrss_kb most-at-once" to the results.
run_once() {
  local label=$1
  shift
  rm -f "$work"/out*
  /usr/bin/time -o "$work/time.txt" -f "%e %U %S %M" bash -c 'cd "$0" && "$@"' "$app" "$bench" "$@" \
    >"$work/stdout.txt" 2>"$work/stderr.txt" ||
    { echo "benchmark command failed: $*" >&2; tail -5 "$work/stderr.txt" >&2; }
  read -r wall user sys rss <"$work/time.txt"
  local own most
  own=$(awk '/^seconds:/ {print $2}' "$work/stdout.txt")
  most=$(awk '/^most-at-once:/ {print $2}' "$work/stdout.txt")
  budget=$(awk '/^budget-(mb|cores):/ {printf "%s ", $2}' "$work/stdout.txt")
  echo "$label ${own:-$wall} $(awk "BEGIN{print $user + $sys}") $rss ${most:-0} $budget" >>"$results"
}

for r in $(seq 1 "$rounds"); do
  if [ $((r % 2)) -eq 1 ]; then
    run_once admitted --tasks 16 --x264-default "$clip720" "$work/out" mp4
    run_once all --tasks 16 --all-at-once --x264-default "$clip720" "$work/out" mp4
  else
    run_once all --tasks 16 --all-at-once --x264-default "$clip720" "$work/out" mp4
    run_once admitted --tasks 16 --x264-default "$clip720" "$work/out" mp4
  fi
done
for _ in $(seq 1 "${RUNS_HUNDRED_ROUNDS:-1}"); do
  run_once hundred --tasks 100 --x264-default "$clip1080" "$work/out" mp4
done
rm -f "$work"/out*

# stats: "MEDIAN (min, max)" of the numbers on standard input.
stats() {
  sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f (%.3f, %.3f)\n", m, v[1], v[NR] }'
}
# pair_ratios FIELD: the admitted / all-at-once ratio of each round.
pair_ratios() {
  paste <(awk -v f="$1" '$1 == "admitted" { print $f }' "$results") \
        <(awk -v f="$1" '$1 == "all" { print $f }' "$results") | awk '{ print $1 / $2 }'
}
field() { awk -v l="$1" -v f="$2" -v d="${3:-1}" '$1 == l { print $f / d }' "$results"; }

echo "runs.sixteen-files-admitted-ratio: $(pair_ratios 2 | stats)"
echo "runs.sixteen-files-admitted-cpu-ratio: $(pair_ratios 3 | stats)"
echo "runs.sixteen-files-admitted-seconds: $(field admitted 2 | stats)"
echo "runs.sixteen-files-all-at-once-seconds: $(field all 2 | stats)"
echo "runs.peak-memory-sixteen-files-admitted-mb: $(field admitted 4 1024 | stats)"
echo "runs.peak-memory-sixteen-files-all-at-once-mb: $(field all 4 1024 | stats)"
echo "runs.peak-memory-sixteen-files-ratio: $(pair_ratios 4 | stats)"
echo "runs.peak-memory-hundred-1080p-mb: $(field hundred 4 1024 | stats)"
echo "runs.peak-memory-hundred-1080p-share-of-24gb: $(field hundred 4 $((24 * 1024 * 1024)) | stats)"
echo "runs.hundred-1080p-seconds: $(field hundred 2 | stats)"
echo "runs.hundred-1080p-most-at-once: $(field hundred 5 | stats)"
echo "runs.load-average: $load_before at the start, $(cut -d' ' -f1 /proc/loadavg) at the end ($(nproc) cores)"
echo "runs.budget: $(awk '$1 == "hundred" { print $6 " MB, " $7 " cores" }' "$results" | tail -1) (measured here)"
