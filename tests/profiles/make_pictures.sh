#!/usr/bin/env bash
# Draws the chooser's nine category pictures (Resource/category/<icon>.png,
# 24x24 with transparency) and the profile pictures Resource/mp4.png (42x42,
# row of the conversion list) and Resource/mp4.jpg (36x36, profile chooser).
# Drawn at 96x96 and scaled down for smooth edges. Needs ImageMagick.
# Usage: tests/profiles/make_pictures.sh [data folder]   (default: data/)
set -euo pipefail
data=${1:-"$(dirname "$0")/../../data"}
out="$data/Resource"
mkdir -p "$out/category"

# picture NAME SIZE DRAW...: a transparent 96x96 canvas with the drawing, scaled.
picture() {
  local name=$1 size=$2
  shift 2
  convert -size 96x96 xc:none -strokewidth 0 "$@" -resize "${size}x${size}" -strip "PNG32:$out/$name.png"
}

# 0 common video: a film strip
picture category/0 24 \
  -fill '#2f6fc0' -draw 'roundrectangle 10,14 86,82 8,8' \
  -fill white -draw 'rectangle 16,20 24,28' -draw 'rectangle 16,36 24,44' -draw 'rectangle 16,52 24,60' \
  -draw 'rectangle 16,68 24,76' -draw 'rectangle 72,20 80,28' -draw 'rectangle 72,36 80,44' \
  -draw 'rectangle 72,52 80,60' -draw 'rectangle 72,68 80,76' \
  -fill '#9cc8f5' -draw 'rectangle 32,22 64,46' -draw 'rectangle 32,52 64,76'

# 1 HD video: a screen with "HD"
picture category/1 24 \
  -fill '#d9542b' -draw 'roundrectangle 6,16 90,74 8,8' -fill '#7a2c12' -draw 'rectangle 38,74 58,84' \
  -draw 'roundrectangle 26,82 70,88 3,3' \
  -fill white -font DejaVu-Sans-Bold -pointsize 40 -gravity center -annotate +0-4 'HD' -gravity northwest

# 2 web video: a globe
picture category/2 24 \
  -fill '#2e9e4f' -draw 'circle 48,48 48,8' \
  -fill none -stroke white -strokewidth 5 -draw 'ellipse 48,48 18,40 0,360' -draw 'line 8,48 88,48' \
  -draw 'line 48,8 48,88' -draw 'line 14,30 82,30' -draw 'line 14,66 82,66' -strokewidth 0 -stroke none

# 3 discs: an optical disc
picture category/3 24 \
  -fill '#8d8f99' -draw 'circle 48,48 48,6' -fill '#c9ccd6' -draw 'circle 48,48 48,12' \
  -fill '#e8c24a' -draw 'path "M 48,48 L 48,12 A 36,36 0 0,1 82,38 Z"' \
  -fill '#8d8f99' -draw 'circle 48,48 48,32' -fill none -stroke none -draw 'circle 48,48 48,42' \
  -fill '#ffffff' -draw 'circle 48,48 48,41' -channel A -fx 'hypot(i-48,j-48)<7 ? 0 : a' +channel

# 4 phones: a phone with its screen
picture category/4 24 \
  -fill '#3a3f4a' -draw 'roundrectangle 28,4 68,92 9,9' -fill '#6ec6ff' -draw 'rectangle 32,14 64,76' \
  -fill '#d0d4dc' -draw 'circle 48,84 48,80'

# 5 tablets: a tablet lying on its side
picture category/5 24 \
  -fill '#3a3f4a' -draw 'roundrectangle 4,18 92,78 9,9' -fill '#8fd48a' -draw 'rectangle 14,24 80,72' \
  -fill '#d0d4dc' -draw 'circle 86,48 86,45'

# 6 portable players: a player with screen and wheel
picture category/6 24 \
  -fill '#7b4fc2' -draw 'roundrectangle 22,4 74,92 10,10' -fill '#e9e3f7' -draw 'rectangle 30,12 66,44' \
  -fill '#e9e3f7' -draw 'circle 48,68 48,50' -fill '#7b4fc2' -draw 'circle 48,68 48,60'

# 7 game consoles: a game pad
picture category/7 24 \
  -fill '#4a4f5c' -draw 'roundrectangle 4,28 92,72 20,20' -draw 'circle 22,66 22,88' -draw 'circle 74,66 74,88' \
  -fill white -draw 'rectangle 16,44 36,52' -draw 'rectangle 22,38 30,58' \
  -fill '#f05a5a' -draw 'circle 68,42 68,47' -fill '#5ab0f0' -draw 'circle 78,52 78,57' \
  -fill '#f0c85a' -draw 'circle 58,52 58,57' -fill '#5af08c' -draw 'circle 68,62 68,67'

# 8 audio: a musical note
picture category/8 24 \
  -fill '#e0407a' -draw 'ellipse 30,74 16,12 0,360' -draw 'ellipse 70,64 16,12 0,360' \
  -draw 'rectangle 40,14 47,74' -draw 'rectangle 80,6 87,64' -draw 'polygon 40,14 87,6 87,22 40,30'

# The profile picture: a video file page with a film band and "MP4".
profile_drawing=(
  -fill '#f4f6fa' -stroke '#6b7a90' -strokewidth 3 -draw 'path "M 16,4 L 62,4 L 82,24 L 82,92 L 16,92 Z"'
  -fill '#c5cfdd' -draw 'path "M 62,4 L 62,24 L 82,24 Z"' -stroke none
  -fill '#2f6fc0' -draw 'rectangle 8,40 88,72'
  -fill white -font DejaVu-Sans-Bold -pointsize 25 -gravity center -annotate +0+8 'MP4' -gravity northwest
)
picture mp4 42 "${profile_drawing[@]}"
convert -size 96x96 xc:white -strokewidth 0 "${profile_drawing[@]}" -resize 36x36 -strip -quality 92 "$out/mp4.jpg"
echo "pictures written to $out"
