#!/usr/bin/env bash
# The engine against the ffmpeg tool on the same generated 720p clip, with
# equivalent settings: x264 with the libx264-default values and MPEG-4 at
# 1500K; one task, and four tasks at once against four ffmpeg processes;
# with an output hook that draws nothing and one that draws a text.
# Each case runs three times; the fastest run counts. Prints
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

# best_of CMD...: runs the command three times, prints "seconds maxrss_kb" of the fastest run.
best_of() {
  local best="" rss=0 line t m
  for _ in 1 2 3; do
    /usr/bin/time -o "$work/time.txt" -f "%e %M" "$@" >/dev/null 2>"$work/stderr.txt" ||
      { echo "benchmark command failed: $*" >&2; tail -5 "$work/stderr.txt" >&2; }
    line=$(tail -1 "$work/time.txt")
    t=${line% *}
    m=${line#* }
    if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
    [ "$m" -gt "$rss" ] && rss=$m
  done
  echo "$best $rss"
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
export -f ffmpeg_n
export clip work

ratio() { awk "BEGIN{printf \"%.3f\", $1 / $2}"; }

read -r e_x1 m_x1 < <(best_of bash -c "$(declare -f engine); bench='$bench' app='$app'; engine --x264-default '$clip' '$work/e' mp4")
read -r f_x1 fm_x1 < <(best_of bash -c "ffmpeg_n 1 mp4 ${x264_default[*]}")
read -r e_m1 m_m1 < <(best_of bash -c "$(declare -f engine); bench='$bench' app='$app'; engine --mpeg4 1500000 '$clip' '$work/e' avi")
read -r f_m1 fm_m1 < <(best_of bash -c "ffmpeg_n 1 avi ${mpeg4[*]}")
read -r e_x4 m_x4 < <(best_of bash -c "$(declare -f engine); bench='$bench' app='$app'; engine --tasks 4 --x264-default '$clip' '$work/e' mp4")
read -r f_x4 fm_x4 < <(best_of bash -c "ffmpeg_n 4 mp4 ${x264_default[*]}")
read -r e_m4 m_m4 < <(best_of bash -c "$(declare -f engine); bench='$bench' app='$app'; engine --tasks 4 --mpeg4 1500000 '$clip' '$work/e' avi")
read -r f_m4 fm_m4 < <(best_of bash -c "ffmpeg_n 4 avi ${mpeg4[*]}")
read -r e_hn m_hn < <(best_of bash -c "$(declare -f engine); bench='$bench' app='$app'; engine --hook nodraw --x264-default '$clip' '$work/e' mp4")
read -r e_ht m_ht < <(best_of bash -c "$(declare -f engine); bench='$bench' app='$app'; engine --hook text --x264-default '$clip' '$work/e' mp4")

peak=$(printf '%s\n' "$m_x1" "$m_m1" "$m_x4" "$m_m4" "$m_hn" "$m_ht" | sort -n | tail -1)
echo "engine.x264-one-task-ratio: $(ratio "$e_x1" "$f_x1")"
echo "engine.mpeg4-one-task-ratio: $(ratio "$e_m1" "$f_m1")"
echo "engine.x264-four-tasks-ratio: $(ratio "$e_x4" "$f_x4")"
echo "engine.mpeg4-four-tasks-ratio: $(ratio "$e_m4" "$f_m4")"
echo "engine.hook-nodraw-ratio: $(ratio "$e_hn" "$e_x1")"
echo "engine.hook-text-ratio: $(ratio "$e_ht" "$e_x1")"
echo "engine.peak-rss-mb: $(awk "BEGIN{printf \"%.1f\", $peak / 1024}")"
echo "engine.one-task-peak-rss-mb: $(awk "BEGIN{printf \"%.1f\", $m_x1 / 1024}") (ffmpeg $(awk "BEGIN{printf \"%.1f\", $fm_x1 / 1024}"))"
echo "engine.x264-one-task-seconds: $e_x1 (ffmpeg $f_x1)"
echo "engine.mpeg4-one-task-seconds: $e_m1 (ffmpeg $f_m1)"
echo "engine.x264-four-tasks-seconds: $e_x4 (ffmpeg $f_x4)"
echo "engine.mpeg4-four-tasks-seconds: $e_m4 (ffmpeg $f_m4)"
echo "engine.four-tasks-peak-rss-mb: $(awk "BEGIN{printf \"%.1f\", $m_x4 / 1024}") (ffmpeg, largest of four processes: $(awk "BEGIN{printf \"%.1f\", $fm_x4 / 1024}"))"
