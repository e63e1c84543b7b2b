#!/usr/bin/env bash
# The player beside ffplay on a generated 1080p H.264 clip with sound, both
# in a 640x360 window of the same virtual X display, sound through SDL's
# dummy driver (which plays at the speed of real time). ffplay keeps the
# renderer SDL picks for it (it is not forced onto SDL's software one).
#   player.cpu-ratio    CPU time of the playback, ours / ffplay's, on an
#                       equal display path: both scale the pictures to the
#                       window with swscale (bilinear, to 32-bit RGB) and show window-sized pictures
#                       (ffplay with -vf scale=640:360:flags=bilinear,format=bgra)
#   player.cpu-ratio-ffplay-unscaled  the same against ffplay as it comes,
#                       its renderer scaling the full-size pictures
#   Each runs ROUNDS times, the sides alternating: MEDIAN (min X, max Y).
#   player.av-drift-ms  largest |picture time - sound clock| at painting, after the first second
#   player.seek-ms      median time from SeekTo to the first new picture painted
#   player.seek-target-ms  the same to the picture of the target itself (the
#                       first new one may be the key frame before it)
#   player.rotated-cpu-ratio  the same clip with a quarter-turn display
#                       matrix, both players turning it upright
# $1: the Release build folder.
set -euo pipefail
build="$1"
bin="$build/bench/bench_player"
media="$build/bench-media"
clip="$media/player-1080p.mp4"
seconds=${PLAYER_SECONDS:-10}
rounds=${ROUNDS_PLAYER:-3}
rotated="$media/player-1080p-rotated.mp4"
mkdir -p "$media"

if [ ! -s "$clip" ]; then
  # x264's usual key-frame spacing (250), a moving pattern and a tone.
  ffmpeg -y -loglevel error -nostdin -f lavfi -i "testsrc2=size=1920x1080:rate=25" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 30 \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -b:a 128k "$clip"
fi
if [ ! -s "$rotated" ]; then
  ffmpeg -y -loglevel error -nostdin -i "$clip" -c copy -metadata:s:v:0 rotate=90 "$rotated"
fi

export SDL_AUDIODRIVER=dummy

run_x() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }
# measure OUT CMD...: runs CMD on the virtual display with its output into
# OUT and prints its CPU seconds (user + system).
cpu_file=$(mktemp)
measure() {
  local out="$1"
  shift
  run_x /usr/bin/time -f "%U %S" -o "$cpu_file" "$@" >"$out" 2>/dev/null || true
  awk '{ printf "%.2f", $1 + $2 }' "$cpu_file"
}

play_log=$(mktemp)
seek_log=$(mktemp)
rows=$(mktemp)
ffplay_cmd=(ffplay -loglevel quiet -autoexit -t $seconds -x 640 -y 360)
for r in $(seq 1 "$rounds"); do
  if [ $((r % 2)) -eq 1 ]; then
    ours=$(measure "$play_log" env QT_QPA_PLATFORM=xcb "$bin" play "$clip" $seconds)
    scaled=$(measure /dev/null "${ffplay_cmd[@]}" -vf scale=640:360:flags=bilinear,format=bgra "$clip")
    unscaled=$(measure /dev/null "${ffplay_cmd[@]}" "$clip")
  else
    unscaled=$(measure /dev/null "${ffplay_cmd[@]}" "$clip")
    scaled=$(measure /dev/null "${ffplay_cmd[@]}" -vf scale=640:360:flags=bilinear,format=bgra "$clip")
    ours=$(measure "$play_log" env QT_QPA_PLATFORM=xcb "$bin" play "$clip" $seconds)
  fi
  echo "$ours $scaled $unscaled" >>"$rows"
done
renderer=$(run_x ffplay -loglevel verbose -autoexit -t 1 -x 640 -y 360 "$clip" 2>&1 |
  sed -n 's/.*Initialized \(.*\) renderer.*/\1/p' | head -1 || true)
run_x env QT_QPA_PLATFORM=xcb "$bin" seek "$clip" >"$seek_log" 2>/dev/null || true
# figure COLUMN: "MEDIAN (min X, max Y)" of ours / the column's CPU seconds.
figure() {
  awk -v c="$1" '$c > 0 { print $1 / $c }' "$rows" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "n/a"; exit }
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.2f (min %.2f, max %.2f)\n", m, v[1], v[NR] }'
}
median_of() { awk -v c="$1" '{ print $c }' "$rows" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
rotated_log=$(mktemp)
ours_rotated=$(measure "$rotated_log" env QT_QPA_PLATFORM=xcb "$bin" play "$rotated" $seconds)
theirs_rotated=$(measure /dev/null ffplay -loglevel quiet -autoexit -t $seconds -x 640 -y 360 "$rotated")
rotated_dropped=$(awk '/^frames-dropped:/ { print $2 }' "$rotated_log")
rm -f "$rotated_log"

drift=$(awk '/^drift-ms:/ { print $2 }' "$play_log")
meandrift=$(awk '/^mean-drift-ms:/ { print $2 }' "$play_log")
seek=$(awk '/^seek-ms:/ { print $2 }' "$seek_log")
seekmax=$(awk '/^seek-max-ms:/ { print $2 }' "$seek_log")
seektarget=$(awk '/^seek-target-ms:/ { print $2 }' "$seek_log")
seektargetmax=$(awk '/^seek-target-max-ms:/ { print $2 }' "$seek_log")
dropped=$(awk '/^frames-dropped:/ { print $2 }' "$play_log")
shown=$(awk '/^frames-shown:/ { print $2 }' "$play_log")

echo "player.cpu-ratio: $(figure 2)"
echo "player.cpu-ratio-ffplay-unscaled: $(figure 3)"
echo "player.cpu-seconds: $(median_of 1) (median of $rounds runs of $seconds s)"
echo "player.ffplay-cpu-seconds: $(median_of 2) scaled to the window, $(median_of 3) unscaled (renderer: ${renderer:-unknown})"
rm -f "$play_log" "$seek_log" "$cpu_file" "$rows"
echo "player.av-drift-ms: ${drift:-n/a}"
echo "player.av-mean-drift-ms: ${meandrift:-n/a}"
echo "player.frames-shown: ${shown:-n/a}"
echo "player.frames-dropped: ${dropped:-n/a}"
echo "player.seek-ms: ${seek:-n/a}"
echo "player.seek-max-ms: ${seekmax:-n/a}"
echo "player.seek-target-ms: ${seektarget:-n/a}"
echo "player.seek-target-max-ms: ${seektargetmax:-n/a}"
rotated_ratio=$(awk -v a="$ours_rotated" -v b="$theirs_rotated" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }')
echo "player.rotated-cpu-ratio: $rotated_ratio"
echo "player.rotated-cpu-seconds: $ours_rotated"
echo "player.rotated-ffplay-cpu-seconds: $theirs_rotated"
echo "player.rotated-frames-dropped: ${rotated_dropped:-n/a}"
