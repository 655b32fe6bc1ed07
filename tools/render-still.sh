#!/usr/bin/env bash
# Renders the first seconds of the built-in track with the real program (mirelvaxto --render) and
# takes one frame of the rendered file, decoded by ffmpeg, as the README's still of a rendering.
#   tools/render-still.sh [build-dir] [png] [frame]
set -euo pipefail
build=${1:-build}
png=${2:-docs/render-still.png}
frame=${3:-150}  # 5 s into the video: the tiles of the built-in video, the moving pictures, the tags
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed (Debian's ffmpeg package)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/mirelvaxto" --render :built-in "$tmp/render.mkv" --size 1280x720 --fps 30 --seconds 6 --quiet
ffmpeg -v error -y -i "$tmp/render.mkv" -vf "select=eq(n\,$frame)" -fps_mode passthrough -frames:v 1 "$png"
echo "$png"
