#!/usr/bin/env bash
# The engine against the ffmpeg tool on the same generated 720p clip, with
# equivalent settings: x264 with the libx264-default values and MPEG-4 at
# 1500K; one task, and four tasks at once against four ffmpeg processes;
# with an output hook that draws nothing and one that draws a text.
# Each case runs several times, the two sides alternating; the fastest run
# counts. The engine's time is the conversion's, from opening the inputs to
# the all-done notification; CPU ratios count whole processes. Prints
# engine.<figure>: <value> lines; ratios are engine time / ffmpeg time
# (hook ratios: time with the hook / time without it).
set -euo pipefail
build="$1"
bench="$build/bench/bench_engine"
app="$build/app"
work="$build/bench-engine-data"
mkdir -p "$work"
clip="$work/clip720.mp4"
if [ ! -f "$clip" ]; then
  ffmpeg -y -loglevel error -nostdin -f lavfi -i "testsrc2=size=1280x720:rate=25" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100" -t 10 \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 "$clip"
fi

# The libx264-default preset as ffmpeg options (the engine applies the same values).
x264_default=(-c:v libx264 -coder 1 -partitions i8x8,i4x4,p8x8,b8x8 -motion-est hex -x264-params subme=7
  -me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6
  -qmin 10 -qmax 51 -qdiff 4 -bf 3 -refs 3 -direct-pred 1 -trellis 1 -mixed-refs 1 -weightb 1
  -8x8dct 1 -fast-pskip 1 -weightp 2)
mpeg4=(-c:v mpeg4 -b:v 1500k)

# run_once LABEL CMD...: appends "LABEL wall cpu maxrss_kb" to the results.
results="$work/results.txt"
: >"$results"
run_once() {
  local label=$1
  shift
  /usr/bin/time -o "$work/time.txt" -f "%e %U %S %M" bash -c '"$@"' run "$@" >"$work/stdout.txt" 2>"$work/stderr.txt" ||
    { echo "benchmark command failed: $*" >&2; tail -5 "$work/stderr.txt" >&2; }
  read -r wall user sys rss <"$work/time.txt"
  # The engine's wall time is the conversion's (bench_engine prints it),
  # without the start-up of a Qt program; ffmpeg's is its whole run.
  local own
  own=$(grep -m1 '^seconds:' "$work/stdout.txt" 2>/dev/null | awk '{print $2}' || true)
  [ -n "$own" ] && wall=$own
  echo "$label $wall $(awk "BEGIN{print $user + $sys}") $rss" >>"$results"
}
# best LABEL FIELD: the least wall (2) or cpu (3) time, or the largest rss (4), of a label.
best() {
  awk -v l="$1" -v f="$2" '$1 == l { v = $f; if (n++ == 0 || (f == 4 ? v > b : v < b)) b = v } END { print b }' "$results"
}

engine() { (cd "$app" && "$bench" "$@"); }
ffmpeg_n() {  # ffmpeg_n N EXT ARGS...: N ffmpeg processes at once
  local n=$1 ext=$2
  shift 2
  local pids=()
  for i in $(seq 1 "$n"); do
    ffmpeg -y -loglevel error -nostdin -threads 0 -i "$clip" "$@" "$work/ff$i.$ext" &
    pids+=($!)
  done
  wait "${pids[@]}"
}

export -f engine ffmpeg_n
export bench app clip work

ratio() { awk "BEGIN{printf \"%.3f\", $1 / $2}"; }

# The machine may be shared: runs of the two sides alternate, and the
# fastest run of each side counts.
for _ in 1 2 3; do
  run_once e_x1 engine --x264-default "$clip" "$work/e" mp4
  run_once f_x1 ffmpeg_n 1 mp4 "${x264_default[@]}"
  run_once e_hn engine --hook nodraw --x264-default "$clip" "$work/e" mp4
  run_once e_ht engine --hook text --x264-default "$clip" "$work/e" mp4
  run_once e_x4 engine --tasks 4 --x264-default "$clip" "$work/e" mp4
  run_once f_x4 ffmpeg_n 4 mp4 "${x264_default[@]}"
done
for _ in 1 2 3 4 5; do
  run_once e_m1 engine --mpeg4 1500000 "$clip" "$work/e" avi
  run_once f_m1 ffmpeg_n 1 avi "${mpeg4[@]}"
  run_once e_m4 engine --tasks 4 --mpeg4 1500000 "$clip" "$work/e" avi
  run_once f_m4 ffmpeg_n 4 avi "${mpeg4[@]}"
done
for l in e_x1 f_x1 e_hn e_ht e_x4 f_x4 e_m1 f_m1 e_m4 f_m4; do
  printf -v "$l" '%s' "$(best $l 2)"
  printf -v "cpu_$l" '%s' "$(best $l 3)"
  printf -v "m_$l" '%s' "$(best $l 4)"
done

peak=$(printf '%s\n' "$m_e_x1" "$m_e_m1" "$m_e_x4" "$m_e_m4" "$m_e_hn" "$m_e_ht" | sort -n | tail -1)
mb() { awk "BEGIN{printf \"%.1f\", $1 / 1024}"; }
echo "engine.x264-one-task-ratio: $(ratio "$e_x1" "$f_x1")"
echo "engine.mpeg4-one-task-ratio: $(ratio "$e_m1" "$f_m1")"
echo "engine.x264-four-tasks-ratio: $(ratio "$e_x4" "$f_x4")"
echo "engine.mpeg4-four-tasks-ratio: $(ratio "$e_m4" "$f_m4")"
echo "engine.hook-nodraw-ratio: $(ratio "$e_hn" "$e_x1")"
echo "engine.hook-text-ratio: $(ratio "$e_ht" "$e_x1")"
echo "engine.peak-rss-mb: $(mb "$peak")"
echo "engine.x264-one-task-cpu-ratio: $(ratio "$cpu_e_x1" "$cpu_f_x1")"
echo "engine.mpeg4-one-task-cpu-ratio: $(ratio "$cpu_e_m1" "$cpu_f_m1")"
echo "engine.hook-nodraw-cpu-ratio: $(ratio "$cpu_e_hn" "$cpu_e_x1")"
echo "engine.hook-text-cpu-ratio: $(ratio "$cpu_e_ht" "$cpu_e_x1")"
echo "engine.one-task-peak-rss-mb: $(mb "$m_e_x1") (ffmpeg $(mb "$m_f_x1"))"
echo "engine.four-tasks-peak-rss-mb: $(mb "$m_e_x4") (ffmpeg, largest of the four processes: $(mb "$m_f_x4"))"
echo "engine.seconds: x264 $e_x1/$f_x1, x264x4 $e_x4/$f_x4, mpeg4 $e_m1/$f_m1, mpeg4x4 $e_m4/$f_m4 (engine/ffmpeg)"
