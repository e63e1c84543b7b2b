#!/usr/bin/env bash
# The text watermark's cost on the window program's encoder path: the same
# conversions with the list's watermark and without it, one file, and two
# files of one start (watermarked tasks of different files run side by
# side). Runs are paired, the order alternating round by round; each round
# gives a ratio (with ÷ without) and the line shows the median with the
# least and the largest. Times are the conversions' own, from opening the
# inputs to the all-done notification. The source is costly to decode (a
# mandelbrot with noise at 720p, encoded at a high bitrate).
#   bench/watermark.sh BUILD_FOLDER      (WATERMARK_ROUNDS, default 9)
# Prints product.watermark-ratio (one file), product.watermark-two-files-ratio,
# and product.watermark-on-picture-ratio (the same text drawn onto the hook
# picture, the path of a drawing handler, for comparison), each in wall time
# and, as NAME-cpu-ratio, in the process's CPU time.
set -euo pipefail
build="$1"
bench="$build/bench/bench_watermark"
app="$build/app"
work="$build/bench-watermark-data"
rounds="${WATERMARK_ROUNDS:-9}"
mkdir -p "$work/out"
for n in 1 2; do
  clip="$work/source$n.mp4"
  if [ ! -f "$clip" ]; then
    ffmpeg -y -loglevel error -nostdin -f lavfi -i "mandelbrot=size=1280x720:rate=25:start_scale=$((n + 2)),noise=alls=12:allf=t" \
      -f lavfi -i "sine=frequency=440:sample_rate=44100" -t 20 \
      -c:v libx264 -preset veryfast -b:v 12M -pix_fmt yuv420p -c:a aac -ac 2 "$clip"
  fi
done

# seconds MODE FILE...: "wall cpu" of one run.
seconds() {
  local mode=$1
  shift
  local args=()
  [ "$mode" = none ] || args+=("--$mode")
  (cd "$app" && "$bench" "${args[@]}" "$@" "$work/out") 2>"$work/stderr.txt" >"$work/stdout.txt" ||
    { echo "bench_watermark failed" >&2; tail -5 "$work/stderr.txt" >&2; exit 1; }
  awk '/^seconds:/ {w = $2} /^cpu-seconds:/ {c = $2} END {print w, c}' "$work/stdout.txt"
}

# line NAME RATIO...: the median with the least and the largest.
line() {
  local name=$1
  shift
  printf '%s\n' "$@" | sort -g | awk -v n="$name" '
    { v[NR] = $1 }
    END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "product.%s: %.3f (min %.3f, max %.3f)\n", n, m, v[1], v[NR]
    }'
}

# figure NAME MODE FILE...: paired runs with MODE and without, alternating;
# the wall-time line NAME-ratio and the CPU-time line NAME-cpu-ratio.
figure() {
  local name=$1 mode=$2
  shift 2
  local walls=() cpus=() with without
  for r in $(seq 1 "$rounds"); do
    if [ $((r % 2)) -eq 1 ]; then
      without=$(seconds none "$@"); with=$(seconds "$mode" "$@")
    else
      with=$(seconds "$mode" "$@"); without=$(seconds none "$@")
    fi
    read -r ww wc <<<"$with"
    read -r nw nc <<<"$without"
    walls+=("$(awk "BEGIN{printf \"%.4f\", $ww / $nw}")")
    cpus+=("$(awk "BEGIN{printf \"%.4f\", $wc / $nc}")")
  done
  line "$name-ratio" "${walls[@]}"
  line "$name-cpu-ratio" "${cpus[@]}"
}

figure watermark watermark "$work/source1.mp4"
figure watermark-two-files watermark "$work/source1.mp4" "$work/source2.mp4"
figure watermark-on-picture watermark-on-picture "$work/source1.mp4"
