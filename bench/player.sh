#!/usr/bin/env bash
# The player beside ffplay on a generated 1080p H.264 clip with sound, both
# in a 640x360 window of the same virtual X display, sound through SDL's
# dummy driver (which plays at the speed of real time).
#   player.cpu-ratio    CPU time of 20 s of playback, ours / ffplay's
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
rotated="$media/player-1080p-rotated.mp4"
seconds=20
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
# ffplay's software renderer, so that neither side is measured through an
# emulated OpenGL.
export SDL_RENDER_DRIVER=software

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
ours=$(measure "$play_log" env QT_QPA_PLATFORM=xcb "$bin" play "$clip" $seconds)
theirs=$(measure /dev/null ffplay -loglevel quiet -autoexit -t $seconds -x 640 -y 360 "$clip")
run_x env QT_QPA_PLATFORM=xcb "$bin" seek "$clip" >"$seek_log" 2>/dev/null || true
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
rm -f "$play_log" "$seek_log" "$cpu_file"

ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }')
echo "player.cpu-ratio: $ratio"
echo "player.cpu-seconds: $ours"
echo "player.ffplay-cpu-seconds: $theirs"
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
