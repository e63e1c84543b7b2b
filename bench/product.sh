#!/usr/bin/env bash
# The product as a user runs it: vconv-cli as a whole process (start-up,
# catalog, probe, conversion, exit) with the shipped profiles, against the
# ffmpeg command that does the same work, on a source that is costly to
# decode (a mandelbrot picture with noise at 720p, H.264 at 20 Mb/s).
#
# Before measuring, each case checks that the work is the same: the x264
# settings string in the outputs' SEI and the hashes of every stream are
# equal (for sixteen files the x264 thread counts may differ: the product
# picks them for the files running at once).
#
# The two sides run in pairs, alternating which goes first, over several
# rounds; each round gives one ratio (vconv-cli / ffmpeg, wall time). A
# figure is the median of its rounds, with the least and the largest:
#   product.FIGURE: MEDIAN (min X, max Y)  peak memory: ...
# Peak memory is the largest resident size of vconv-cli, and for ffmpeg the
# sum over its processes when several run at once.
# bench/pieces.sh (one long 1080p file converted in pieces side by side) and
# bench/watermark.sh run after these figures.
# FIGURES picks some of them (names as printed, "pieces" and "watermark" for
# the two scripts), e.g. FIGURES="sixteen-files pieces"; all without it.
# $1: the Release build folder.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
cli="$build/app/vconv-cli"
media="$build/bench/media"
tmp="$build/bench/product-work"
mkdir -p "$media"
rm -rf "$tmp"
mkdir -p "$tmp"
trap 'rm -rf "$tmp"' EXIT

ROUNDS_ONE=${ROUNDS_ONE:-7}
ROUNDS_SHORT=${ROUNDS_SHORT:-15}
ROUNDS_MANY=${ROUNDS_MANY:-5}

# The source, made once: 10 s of 25 fps 720p video with noise in every
# picture (nothing to predict, so decoding costs) and a stereo tone.
src="$media/product-720p.mp4"
if [ ! -s "$src" ]; then
  ffmpeg -y -loglevel error -nostdin -f lavfi -i "mandelbrot=size=1280x720:rate=25" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100" -t 10 -vf "noise=alls=12:allf=t" \
    -c:v libx264 -preset veryfast -b:v 20M -maxrate 20M -bufsize 20M -pix_fmt yuv420p \
    -c:a aac -ac 2 -b:a 128k "$src.tmp.mp4"
  mv "$src.tmp.mp4" "$src"
fi
short="$media/product-720p-1s.mp4"
[ -s "$short" ] || ffmpeg -y -loglevel error -nostdin -i "$src" -t 1 -c copy "$short"
many="$media/sixteen"
if [ ! -d "$many" ]; then
  mkdir -p "$many.tmp"
  for i in $(seq -w 1 16); do ln "$src" "$many.tmp/clip$i.mp4" 2>/dev/null || cp "$src" "$many.tmp/clip$i.mp4"; done
  mv "$many.tmp" "$many"
fi

# What the profiles make, as ffmpeg options: mp4_h264 is the libx264-default
# preset at 768 kb/s at the source's rate, High profile at level 3.1 with
# that level's VBV limits (14000 kb/s, 25 % more for High), AAC 128 kb/s
# 44.1 kHz stereo; mp4_mpeg4 the mpeg4 encoder at 768 kb/s.
x264_default=(-c:v libx264 -coder 1 -partitions i8x8,i4x4,p8x8,b8x8 -motion-est hex -x264-params subme=7
  -me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6
  -qmin 10 -qmax 51 -qdiff 4 -bf 3 -refs 3 -direct-pred 1 -trellis 1 -mixed-refs 1 -weightb 1
  -8x8dct 1 -fast-pskip 1 -weightp 2)
aac=(-c:a aac -b:a 128k -ar 44100 -ac 2)
ff_h264=("${x264_default[@]}" -profile:v high -level:v 3.1 -maxrate 17500k -bufsize 17500k -b:v 768k "${aac[@]}")
ff_mpeg4=(-c:v mpeg4 -b:v 768k "${aac[@]}")

now_ns() { date +%s%N; }

# vconv_run PROFILE OUT INPUT...: one vconv-cli process; prints "wall cpu rss_kb".
vconv_run() {
  local profile=$1 out=$2
  shift 2
  rm -rf "$out" && mkdir -p "$out"
  local t0 t1
  t0=$(now_ns)
  /usr/bin/time -f "%U %S %M" -o "$tmp/time" "$cli" -p "$profile" -o "$out" "$@" >/dev/null 2>"$tmp/err" ||
    { echo "vconv-cli failed:" >&2; tail -5 "$tmp/err" >&2; return 1; }
  t1=$(now_ns)
  awk -v w=$(((t1 - t0) / 1000)) '{ printf "%.4f %.2f %d\n", w / 1e6, $1 + $2, $3 }' "$tmp/time"
}

# ffmpeg_run OUT ARGS-ARRAY-NAME INPUT...: one ffmpeg process per input, all
# at once; prints "wall cpu rss_kb" with cpu and rss summed over them.
ffmpeg_run() {
  local out=$1 argsname=$2
  shift 2
  local -n ffargs=$argsname
  rm -rf "$out" && mkdir -p "$out"
  local t0 t1 i=0 pids=()
  t0=$(now_ns)
  for input in "$@"; do
    i=$((i + 1))
    /usr/bin/time -f "%U %S %M" -o "$tmp/time.$i" ffmpeg -y -loglevel error -nostdin -i "$input" "${ffargs[@]}" \
      "$out/$(basename "$input" .mp4).mp4" >/dev/null 2>"$tmp/err.$i" &
    pids+=($!)
  done
  local status=0
  for p in "${pids[@]}"; do wait "$p" || status=1; done
  t1=$(now_ns)
  [ $status -eq 0 ] || { echo "ffmpeg failed:" >&2; cat "$tmp"/err.* | tail -5 >&2; return 1; }
  cat "$tmp"/time.* | awk -v w=$(((t1 - t0) / 1000)) '{ c += $1 + $2; m += $3 } END { printf "%.4f %.2f %d\n", w / 1e6, c, m }'
  rm -f "$tmp"/time.* "$tmp"/err.*
}

x264_settings() { strings -n 20 "$1" | grep -m1 -o "x264 - core.*" | sed "s/.*options: //" || true; }
without_threads() { tr ' ' '\n' | grep -v -E '^(threads|lookahead_threads|sliced_threads)=' | tr '\n' ' '; }
stream_hashes() { ffmpeg -v error -nostdin -i "$1" -map 0 -c copy -f streamhash -hash sha256 - | sed 's/^[0-9]*,//'; }

# check NAME VCONV-OUT-FOLDER FFMPEG-OUT-FOLDER STRICT: compares every output
# pair; without STRICT the x264 thread counts may differ.
check() {
  local name=$1 vdir=$2 fdir=$3 strict=$4 settings=equal hashes=equal hashes_note=""
  local vfiles=("$vdir"/*) ffiles=("$fdir"/*)
  [ ${#vfiles[@]} -eq ${#ffiles[@]} ] || { echo "product.$name-check: output counts differ" ; return; }
  for k in "${!vfiles[@]}"; do
    local a b
    a=$(x264_settings "${vfiles[$k]}")
    b=$(x264_settings "${ffiles[$k]}")
    if [ "$a" != "$b" ]; then
      if [ "$strict" = no ] && [ "$(echo "$a" | without_threads)" = "$(echo "$b" | without_threads)" ]; then
        [ "$settings" = DIFFER ] || settings="equal but for the thread counts"
      else
        settings=DIFFER
      fi
    fi
    # x264's rate control under a VBV limit depends on its frame threads'
    # timing, so two runs of the same ffmpeg command differ: only the other
    # streams' hashes can be compared then.
    local keep=.
    if echo "$a" | grep -q -E 'vbv_maxrate=[1-9]'; then
      keep='^a,'
      hashes_note=" (video not compared: x264 under a VBV limit is not deterministic with frame threads)"
    fi
    [ "$(stream_hashes "${vfiles[$k]}" | grep -e "$keep")" = "$(stream_hashes "${ffiles[$k]}" | grep -e "$keep")" ] ||
      hashes="differ"
  done
  local what="x264 settings $settings"
  [ -z "$(x264_settings "${vfiles[0]}")" ] && what="no x264 stream"
  echo "product.$name-check: $what, stream hashes $hashes$hashes_note (${#vfiles[@]} file pairs)"
}

# stats FILE COLUMN: "median min max" of a column of numbers.
stats() {
  awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f %.3f %.3f\n", m, v[1], v[NR] }'
}
mb() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }

# measure NAME ROUNDS PROFILE FFARGS-NAME INPUT...: runs the pairs and prints the figure.
measure() {
  local name=$1 rounds=$2 profile=$3 ffargs=$4
  shift 4
  local rows="$tmp/$name.rows" v f
  : >"$rows"
  for r in $(seq 1 "$rounds"); do
    if [ $((r % 2)) -eq 1 ]; then
      v=$(vconv_run "$profile" "$tmp/v" "$@")
      f=$(ffmpeg_run "$tmp/f" "$ffargs" "$@")
    else
      f=$(ffmpeg_run "$tmp/f" "$ffargs" "$@")
      v=$(vconv_run "$profile" "$tmp/v" "$@")
    fi
    [ "$r" -eq 1 ] && check "$name" "$tmp/v" "$tmp/f" "$([ $# -gt 1 ] && echo no || echo yes)"
    # wall ratio, cpu ratio, vconv wall, ffmpeg wall, vconv rss, ffmpeg rss
    echo "$v $f" | awk '{ printf "%.4f %.4f %s %s %s %s\n", $1 / $4, $2 / $5, $1, $4, $3, $6 }' >>"$rows"
  done
  read -r med lo hi < <(stats "$rows" 1)
  read -r cmed clo chi < <(stats "$rows" 2)
  read -r vw _ _ < <(stats "$rows" 3)
  read -r fw _ _ < <(stats "$rows" 4)
  local vr fr
  vr=$(awk '{ if ($5 > m) m = $5 } END { print m }' "$rows")
  fr=$(awk '{ if ($6 > m) m = $6 } END { print m }' "$rows")
  local procs="ffmpeg"
  [ $# -gt 1 ] && procs="$# ffmpeg processes together"
  echo "product.$name-ratio: $med (min $lo, max $hi)  peak memory: vconv-cli $(mb "$vr") MB, $procs $(mb "$fr") MB"
  echo "product.$name-cpu-ratio: $cmed (min $clo, max $chi)"
  echo "product.$name-seconds: vconv-cli $vw, ffmpeg $fw (medians of $rounds rounds)"
}

command_line() {
  local -n a=$1
  local q="ffmpeg -i INPUT"
  for w in "${a[@]}"; do q+=" $w"; done
  echo "$q OUTPUT.mp4"
}

wanted() { [ -z "${FIGURES:-}" ] || [[ " $FIGURES " == *" $1 "* ]]; }

if wanted one-file-x264; then
  echo "product.one-file-x264-command: $(command_line ff_h264)  (vconv-cli -p mp4_h264)"
  measure one-file-x264 "$ROUNDS_ONE" mp4_h264 ff_h264 "$src"
fi
if wanted one-file-mpeg4; then
  echo "product.one-file-mpeg4-command: $(command_line ff_mpeg4)  (vconv-cli -p mp4_mpeg4)"
  measure one-file-mpeg4 "$ROUNDS_ONE" mp4_mpeg4 ff_mpeg4 "$src"
fi
if wanted short-clip; then
  echo "product.short-clip-command: $(command_line ff_h264)  (vconv-cli -p mp4_h264, a 1-s clip)"
  measure short-clip "$ROUNDS_SHORT" mp4_h264 ff_h264 "$short"
fi
if wanted sixteen-files; then
  echo "product.sixteen-files-command: 16 x $(command_line ff_h264) at once  (one vconv-cli -p mp4_h264 with the 16 files)"
  measure sixteen-files "$ROUNDS_MANY" mp4_h264 ff_h264 "$many"/clip*.mp4
fi

wanted pieces && bash "$here/pieces.sh" "$build"

if ! wanted watermark; then
  :
elif [ -f "$here/watermark.sh" ]; then
  bash "$here/watermark.sh" "$build"
else
  echo "product.watermark-ratio: skipped (bench/watermark.sh is not there)"
fi
