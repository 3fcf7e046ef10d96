#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tav render --video as a user checks it: ffprobe reads an MP4 of H.264 and a WebM of VP9 with
# the frames and the length asked for (one frame every M steps, the last picture held), ffmpeg
# decodes the last frame to the picture of the last step, a poster size with odd sides is
# padded to even ones, and Ctrl-C leaves no video behind.
#
# Usage: video.sh TAV_BINARY EXAMPLES_ARCHIVE
set -u
tav=$(realpath "$1")
examples=$(realpath "$2")
command -v ffprobe > /dev/null || { echo "video: no ffprobe"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail() { echo "video: $*" >&2; exit 1; }
probe() { ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,nb_read_frames:format=duration \
          -of default=noprint_wrappers=1 "$1"; }
star=(--archive "$examples" --record 2)

# 3000 steps, a frame every 100: 30 frames, and 1.5 s at 10 frames a second held: 45 in 4.5 s.
"$tav" render "${star[@]}" --steps 3000 --every 100 --fps 10 --hold 1.5 --video star.mp4 -o star.png 2> said.txt ||
    fail "the MP4 failed: $(cat said.txt)"
[ -s said.txt ] && fail "a video off a terminal said: $(cat said.txt)"
probe star.mp4 > mp4.txt
for want in codec_name=h264 width=800 height=600 nb_read_frames=45 duration=4.500000; do
    grep -qx "$want" mp4.txt || fail "the MP4 is not $want: $(tr '\n' ' ' < mp4.txt)"
done
# The last frame decoded is the picture of the last step (lossy: no pixel off by more than 35 %).
ffmpeg -v error -i star.mp4 -vf "select=eq(n\,44)" -vframes 1 last.png || fail "ffmpeg cannot decode the MP4"
convert star.png -colorspace gray a.png && convert last.png -colorspace gray b.png
off=$(compare -metric AE -fuzz 35% a.png b.png null: 2>&1)
[ "$off" -lt 50 ] || fail "the last frame differs from the picture in $off pixels"
ffmpeg -v error -i star.mp4 -vf "select=eq(n\,5)" -vframes 1 early.png && convert early.png -colorspace gray c.png
off=$(compare -metric AE -fuzz 35% a.png c.png null: 2>&1)
[ "$off" -gt 1000 ] || fail "an early frame is the last picture ($off pixels off)"

# 2500 steps, a frame every 1000: 2 frames and the last step's picture; odd sides made even.
"$tav" render "${star[@]}" --steps 2500 --every 1000 --size 321x241 --video star.webm || fail "the WebM failed"
probe star.webm > webm.txt
for want in codec_name=vp9 width=322 height=242 nb_read_frames=3 duration=0.120000; do
    grep -qx "$want" webm.txt || fail "the WebM is not $want: $(tr '\n' ' ' < webm.txt)"
done

"$tav" render "${star[@]}" --steps 100 --video star.avi 2> said.txt && fail "an .avi was taken"
grep -q "name it .mp4 or .webm" said.txt || fail "an .avi: $(cat said.txt)"

"$tav" render "${star[@]}" --steps 4000000000 --every 1000 --video long.mp4 2> said.txt &
pid=$!
sleep 1
kill -INT "$pid"
wait "$pid"
[ $? = 130 ] || fail "Ctrl-C: not status 130"
[ -z "$(ls -A | grep -i long)" ] || fail "Ctrl-C left $(ls -A | grep -i long)"
echo "video: ok"
