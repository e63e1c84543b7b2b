#!/usr/bin/env bash
# add-files: adding 300 generated files of mixed kinds to the conversion
# list, against ffprobe reading the same files one after another.
# Prints add-files.add-300-ratio (list time / ffprobe time) and
# add-files.mem-per-row-kb.
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ff() { ffmpeg -y -loglevel error -nostdin "$@"; }
vsrc=(-f lavfi -i "testsrc=size=320x240:rate=25")
asrc=(-f lavfi -i "sine=frequency=440:sample_rate=44100")
mkdir -p "$work/base" "$work/files"
ff "${vsrc[@]}" "${asrc[@]}" -t 3 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac "$work/base/v.mp4"
ff "${vsrc[@]}" "${asrc[@]}" -t 3 -c:v mpeg4 -c:a libmp3lame "$work/base/v.avi"
ff "${vsrc[@]}" "${asrc[@]}" -t 3 -c:v libvpx -deadline realtime -b:v 300k -c:a libvorbis "$work/base/v.mkv"
ff "${asrc[@]}" -t 3 -c:a libmp3lame "$work/base/a.mp3"
ff "${asrc[@]}" -t 3 "$work/base/a.wav"
ff -f lavfi -i "testsrc=size=320x240" -frames:v 1 "$work/base/p.png"
ff -f lavfi -i "testsrc=size=320x240" -frames:v 1 "$work/base/p.jpg"
printf 'not media\n' > "$work/base/n.txt"
bases=("$work"/base/*)
for i in $(seq 0 299); do
  b=${bases[$((i % ${#bases[@]}))]}
  cp "$b" "$work/files/$(printf '%03d' "$i")_$(basename "$b")"
done
cd "$build/app"
out=$("$build/bench/bench_add-files" "$work/files" 2>/dev/null)
add=$(echo "$out" | awk '/^add-seconds:/ {print $2}')
mem=$(echo "$out" | awk '/^mem-per-row-kb:/ {print $2}')
start=$(date +%s.%N)
for f in "$work"/files/*; do ffprobe -v error -show_format -show_streams "$f" >/dev/null 2>&1 || true; done
end=$(date +%s.%N)
probe=$(echo "$end - $start" | bc -l)
echo "add-files.add-300-seconds: $add"
echo "add-files.ffprobe-300-seconds: $(printf '%.3f' "$probe")"
echo "add-files.add-300-ratio: $(printf '%.2f' "$(echo "$add / $probe" | bc -l)")"
echo "add-files.mem-per-row-kb: $mem"
