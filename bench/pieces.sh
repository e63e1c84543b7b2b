#!/usr/bin/env bash
# One long file on every core: a 1080p 60-s source with a keyframe every
# 2 s (as phones and cameras write), converted by vconv-cli, which cuts its
# picture into pieces encoded side by side, against the ffmpeg command of
# the same settings (one encoder, the one-piece stream). Run by product.sh;
# pin it with taskset to measure on a given number of cores.
#
# Each figure is the median of paired rounds (the order alternating) with
# the least and the largest; beside it the CPU ratio, the share of the
# cores busy, and from the first round the checks against the one-piece
# output: the pieces, SSIM against the source (vconv and ffmpeg), the size
# ratio, frame counts and durations, the sound's hash, and a VBV simulation
# of the joined H.264 stream at the level's rate and buffer.
# $1: the Release build folder.
set -euo pipefail
build="$1"
cli="$build/app/vconv-cli"
media="$build/bench/media"
tmp="$build/bench/pieces-work"
mkdir -p "$media"
rm -rf "$tmp"
mkdir -p "$tmp"
trap 'rm -rf "$tmp"' EXIT
ROUNDS=${ROUNDS_PIECES:-5}
cores=$(nproc)

make_source() {  # make_source FILE GOP
  [ -s "$1" ] && return
  ffmpeg -y -loglevel error -nostdin -f lavfi -i "testsrc2=size=1920x1080:rate=25,noise=alls=8:allf=t" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100" -t 60 \
    -c:v libx264 -preset veryfast -g "$2" -keyint_min "$2" -sc_threshold 0 -b:v 8M -maxrate 8M -bufsize 8M \
    -pix_fmt yuv420p -c:a aac -ac 2 "$1.tmp.mp4"
  mv "$1.tmp.mp4" "$1"
}
src="$media/pieces-1080p-60s.mp4"
sparse="$media/pieces-1080p-60s-sparse.mp4"
make_source "$src" 50
make_source "$sparse" 250

x264_default=(-c:v libx264 -coder 1 -partitions i8x8,i4x4,p8x8,b8x8 -motion-est hex -x264-params subme=7
  -me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6
  -qmin 10 -qmax 51 -qdiff 4 -bf 3 -refs 3 -direct-pred 1 -trellis 1 -mixed-refs 1 -weightb 1
  -8x8dct 1 -fast-pskip 1 -weightp 2)
# mp4_h264: High 3.1 at 768 kb/s (the level's buffer, 25 % more for High);
# phone_hd: Main 3.1 at 1500 kb/s, 1280x720, AAC 96 kb/s.
ff_h264=("${x264_default[@]}" -profile:v high -level:v 3.1 -maxrate 17500k -bufsize 17500k -b:v 768k
  -c:a aac -b:a 128k -ar 44100 -ac 2)
ff_phone=("${x264_default[@]}" -profile:v main -level:v 3.1 -maxrate 14000k -bufsize 14000k -b:v 1500k -s 1280x720
  -c:a aac -b:a 96k -ar 44100 -ac 2)

now_ns() { date +%s%N; }
# run_timed OUT COMMAND...: prints "wall cpu".
run_timed() {
  local out=$1
  shift
  local t0 t1
  t0=$(now_ns)
  /usr/bin/time -f "%U %S" -o "$tmp/time" "$@" >/dev/null 2>"$tmp/err" || { echo "failed: $*" >&2; tail -5 "$tmp/err" >&2; return 1; }
  t1=$(now_ns)
  awk -v w=$(((t1 - t0) / 1000)) '{ printf "%.4f %.2f\n", w / 1e6, $1 + $2 }' "$tmp/time"
}
vconv_once() { rm -rf "$tmp/v" && mkdir -p "$tmp/v" && run_timed "$tmp/v" "$cli" -p "$1" -o "$tmp/v" "$2"; }
ffmpeg_once() {
  local -n a=$1
  rm -rf "$tmp/f" && mkdir -p "$tmp/f"
  run_timed "$tmp/f" ffmpeg -y -loglevel error -nostdin -i "$2" "${a[@]}" "$tmp/f/$(basename "$2" .mp4).mp4"
}
stats() {
  awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f %.3f %.3f\n", m, v[1], v[NR] }'
}
ssim() { ffmpeg -nostdin -i "$1" -i "$2" -lavfi "[0:v][1:v]scale2ref=flags=bicubic[a][b];[a][b]ssim" -f null - 2>&1 | grep -o 'All:[0-9.]*' | cut -d: -f2; }
frames() { ffprobe -v error -select_streams v:0 -show_entries stream=nb_frames,duration -of csv=p=0 "$1"; }
audio_hash() { ffmpeg -v error -nostdin -i "$1" -map 0:a -c copy -f streamhash -hash sha256 - | sed 's/^[0-9]*,//'; }
# vbv FILE RATE_BITS BUFFER_BITS: the least fullness of the decoder's buffer
# (nine tenths full at the start, filled at the rate up to its size,
# emptied by each picture at its decoding time), in bits; below 0 it underflowed.
vbv() {
  ffprobe -v error -select_streams v:0 -show_entries packet=dts_time,size -of csv=p=0 "$1" |
    awk -F, -v r="$2" -v b="$3" 'NR == 1 { f = 0.9 * b; p = $1; m = f }
      { f += r * ($1 - p); if (f > b) f = b; p = $1; f -= 8 * $2; if (f < m) m = f }
      END { printf "%.0f", m }'
}

# measure NAME PROFILE FFARGS-NAME SOURCE RATE BUFFER (rate and buffer of the level, bits)
measure() {
  local name=$1 profile=$2 ffargs=$3 input=$4 rate=$5 buffer=$6 rows="$tmp/$1.rows" v f
  : >"$rows"
  for r in $(seq 1 "$ROUNDS"); do
    if [ $((r % 2)) -eq 1 ]; then
      v=$(vconv_once "$profile" "$input"); f=$(ffmpeg_once "$ffargs" "$input")
    else
      f=$(ffmpeg_once "$ffargs" "$input"); v=$(vconv_once "$profile" "$input")
    fi
    echo "$v $f" | awk -v n="$cores" '{ printf "%.4f %.4f %.3f %.3f\n", $1 / $3, $2 / $4, $2 / ($1 * n), $4 / ($3 * n) }' >>"$rows"
    if [ "$r" -eq 1 ]; then
      local vo fo
      vo=$(ls "$tmp"/v/*); fo=$(ls "$tmp"/f/*)
      local pieces sv sf size fv ff_ ha hb vl
      pieces=$(grep -a -o "x264 - core" "$vo" | wc -l)
      sv=$(ssim "$vo" "$input"); sf=$(ssim "$fo" "$input")
      size=$(awk -v a="$(stat -c %s "$vo")" -v b="$(stat -c %s "$fo")" 'BEGIN { printf "%.4f", a / b }')
      fv=$(frames "$vo"); ff_=$(frames "$fo")
      ha=$(audio_hash "$vo"); hb=$(audio_hash "$fo")
      vl=$(vbv "$vo" "$rate" "$buffer")
      echo "product.$name-check: $pieces pieces; SSIM $sv (one piece $sf, difference $(awk -v a="$sv" -v b="$sf" 'BEGIN { printf "%.4f", a - b }')); size $size of one piece; frames,duration $fv (one piece $ff_); sound $([ "$ha" = "$hb" ] && echo identical || echo DIFFERS); VBV least fullness $vl bits of $buffer ($([ "$vl" -ge 0 ] && echo no underflow || echo UNDERFLOW))"
    fi
  done
  read -r med lo hi < <(stats "$rows" 1)
  read -r cmed clo chi < <(stats "$rows" 2)
  read -r use _ _ < <(stats "$rows" 3)
  read -r fuse _ _ < <(stats "$rows" 4)
  echo "product.$name-ratio: $med (min $lo, max $hi)  cpu-ratio $cmed (min $clo, max $chi)  cores busy: vconv-cli $use, ffmpeg $fuse of $cores  (load average $(cut -d' ' -f1-3 /proc/loadavg))"
}

measure one-file-pieces mp4_h264 ff_h264 "$src" 17500000 17500000
measure phone-pieces phone_hd ff_phone "$src" 14000000 14000000
measure sparse-keyframes-pieces mp4_h264 ff_h264 "$sparse" 17500000 17500000
