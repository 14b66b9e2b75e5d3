#!/usr/bin/env bash
# Makes the sample adverts the reference server serves by default: the house ads of the game's
# own advertisers (two still pictures, a PNG and a JPEG, and two short videos with sound) and the
# adverts of the development ad network (a full-screen 540 x 960 video, a shorter video and a
# picture), plus the manifest ads.json that lists them. Pictures and video frames are drawn with
# FFmpeg's filters and the game's font, the jingles are synthesised with SoX; both run
# bit-exactly and single-threaded, so the same script gives the same files.
#
#   tools/ads/make-ads.sh [OUT_DIR]     (default: content/ads of this tree)
# Needs the Debian packages ffmpeg and sox.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root="$here/../.."
out=${1:-"$root/content/ads"}
font="$root/content/fonts/DejaVuSans-Bold.ttf"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ff() { ffmpeg -hide_banner -loglevel error -nostdin -y -threads 1 "$@"; }
sx() { sox -R -q "$@"; }
exact=(-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1)

# jingle FILE SECONDS NOTE...: a bright plucked melody, one note per beat, over a soft chord.
jingle() {
    local file=$1 length=$2
    shift 2
    local beat
    beat=$(awk "BEGIN { print $length / ($# + 1) }")
    local parts=() i=0
    for n in "$@"; do
        sx -n -r 22050 -c 1 "$work/n$i.wav" synth "$beat" pluck "$n" fade q 0.005 "$beat" 0.1 \
            vol 0.6 pad "$(awk "BEGIN { print $i * $beat }")"
        parts+=("$work/n$i.wav")
        i=$((i + 1))
    done
    sx -n -r 22050 -c 1 "$work/pad.wav" synth "$length" sine "$1" sine "$2" tremolo 4 20 \
        fade t 0.3 "$length" 0.6 vol 0.2
    sx -m "$work/pad.wav" "${parts[@]}" "$work/mix.wav"
    sx "$work/mix.wav" "$file" trim 0 "$length" norm -3
}

# text X Y SIZE COLOUR TEXT: a drawtext filter in the game's font.
text() {
    printf "drawtext=fontfile=%s:x=%s:y=%s:fontsize=%s:fontcolor=%s:text='%s'" \
        "$font" "$1" "$2" "$3" "$4" "$5"
}

# video OUT W H SECONDS BACKGROUND FILTERS JINGLE: an H.264 + AAC MP4 with the jingle as sound.
video() {
    local target=$1 w=$2 h=$3 length=$4 background=$5 filters=$6 sound=$7
    ff -f lavfi -i "color=c=$background:s=${w}x$h:r=24:d=$length" -i "$sound" \
        -vf "$filters,format=yuv420p" -c:v libx264 -preset veryslow -crf 36 -tune animation \
        -x264-params "threads=1:keyint=48" -c:a aac -b:a 40k -ac 1 -ar 22050 -shortest \
        -movflags +faststart "${exact[@]}" "$target"
}

# picture OUT W H BACKGROUND FILTERS: one still frame as PNG or JPEG (by OUT's extension).
picture() {
    local target=$1 w=$2 h=$3 background=$4 filters=$5
    local quality=()
    [[ $target == *.jpg ]] && quality=(-q:v 5)
    ff -f lavfi -i "color=c=$background:s=${w}x$h:d=1" -vf "$filters" -frames:v 1 \
        "${quality[@]}" "${exact[@]}" "$target"
}

# A card that slides in from the left: its x position over the first second.
slide='if(lt(t\,1)\,-w+(w+(W-w)/2)*t\,(W-w)/2)'

# --- House ads -----------------------------------------------------------------------------

picture "$out/house-lexicards.png" 540 720 0x24345E "\
drawbox=x=30:y=30:w=480:h=660:color=0xFAF7F0:t=fill,\
drawbox=x=30:y=30:w=480:h=150:color=0xFFA62B:t=fill,\
$(text '(w-tw)/2' 70 64 0x282834 'LEXI CARDS'),\
$(text '(w-tw)/2' 250 40 0x282834 'A new word'),\
$(text '(w-tw)/2' 300 40 0x282834 'every morning'),\
drawbox=x=120:y=390:w=300:h=160:color=0x4A90E2:t=fill,\
$(text '(w-tw)/2' 440 72 white 'ARDOR'),\
$(text '(w-tw)/2' 600 34 0x6E6E80 'Tap to learn more')"

picture "$out/house-puzzlemonth.jpg" 540 720 0x58BE5C "\
drawbox=x=40:y=40:w=460:h=640:color=0xFFFFFF@0.9:t=fill,\
$(text '(w-tw)/2' 110 56 0x24345E 'PUZZLE'),\
$(text '(w-tw)/2' 180 56 0x24345E 'MONTHLY'),\
drawbox=x=150:y=280:w=80:h=80:color=0x24345E:t=fill,\
drawbox=x=240:y=280:w=80:h=80:color=0xFFA62B:t=fill,\
drawbox=x=330:y=280:w=80:h=80:color=0x24345E:t=fill,\
drawbox=x=240:y=370:w=80:h=80:color=0x24345E:t=fill,\
$(text '(w-tw)/2' 520 38 0x282834 '30 fresh grids a month'),\
$(text '(w-tw)/2' 590 34 0x6E6E80 'Tap to subscribe')"

jingle "$work/house-video.wav" 6 C5 E5 G5 C6 G5 E5
video "$out/house-speedread.mp4" 360 640 6 0x24345E "\
drawbox=x=0:y=0:w=360:h=110:color=0xFFA62B:t=fill,\
$(text '(w-tw)/2' 34 44 0x282834 'SPEED READ'),\
drawbox=x='mod(t*120\,360)-60':y=300:w=60:h=60:color=0x58BE5C:t=fill,\
$(text "$slide" 420 30 white 'Read twice as fast'),\
$(text '(w-tw)/2' 560 30 0xFAF7F0 'in ten minutes a day')" "$work/house-video.wav"

jingle "$work/house-video-2.wav" 5 A4 C5 E5 A5 E5
video "$out/house-wordgarden.mp4" 360 640 5 0x4A90E2 "\
drawbox=x=20:y=20:w=320:h=600:color=0xFAF7F0:t=fill,\
$(text '(w-tw)/2' 70 42 0x24345E 'WORD GARDEN'),\
drawbox=x=150:y='520-mod(t*80\,300)':w=60:h=60:color=0x58BE5C:t=fill,\
$(text '(w-tw)/2' 580 30 0x282834 'Grow your vocabulary')" "$work/house-video-2.wav"

# --- Development ad network ------------------------------------------------------------------

jingle "$work/network-video.wav" 8 G4 B4 D5 G5 D5 B4 G4
video "$out/network-starfall.mp4" 540 960 8 0x0A0E1E "\
drawbox=x='mod(t*90\,540)':y='mod(t*140\,960)':w=24:h=24:color=0xFFD65A:t=fill,\
drawbox=x='mod(300+t*60\,540)':y='mod(500+t*110\,960)':w=16:h=16:color=0xFFFFFF:t=fill,\
drawbox=x=0:y=620:w=540:h=200:color=0x24345E:t=fill,\
$(text '(w-tw)/2' 120 64 0xFFA62B 'STARFALL'),\
$(text '(w-tw)/2' 200 30 white 'the night-sky puzzle game'),\
$(text "$slide" 680 40 white 'Play free today'),\
$(text '(w-tw)/2' 750 28 0xAAAAB4 'Development ad network sample')" "$work/network-video.wav"

jingle "$work/network-video-2.wav" 5 E5 D5 C5 D5 E5
video "$out/network-tidy.mp4" 360 640 5 0xE24C4C "\
$(text '(w-tw)/2' 80 50 white 'TIDY UP'),\
drawbox=x='(iw-120)/2':y=260:w=120:h=120:color=0xFAF7F0:t=fill,\
drawbox=x='(iw-120)/2+mod(t*40\,40)':y='260+mod(t*40\,40)':w=40:h=40:color=0x24345E:t=fill,\
$(text '(w-tw)/2' 520 26 white 'The calm sorting game')" "$work/network-video-2.wav"

picture "$out/network-harbour.png" 540 960 0x4A90E2 "\
drawbox=x=0:y=600:w=540:h=360:color=0x24345E:t=fill,\
drawbox=x=200:y=420:w=140:h=180:color=0xFAF7F0:t=fill,\
$(text '(w-tw)/2' 140 64 white 'HARBOUR'),\
$(text '(w-tw)/2' 220 36 white 'build your own port'),\
$(text '(w-tw)/2' 690 34 0xFFA62B 'Download now'),\
$(text '(w-tw)/2' 760 26 0xAAAAB4 'Development ad network sample')"

cat >"$out/ads.json" <<'JSON'
{
  "ads": [
    {"custom_ad_id": 1, "customer_id": 11, "ad_type": 1,
     "website_link": "https://example.org/lexicards", "file": "house-lexicards.png"},
    {"custom_ad_id": 2, "customer_id": 12, "ad_type": 2,
     "website_link": "https://example.org/speedread", "file": "house-speedread.mp4"},
    {"custom_ad_id": 3, "customer_id": 13, "ad_type": 1,
     "website_link": "https://example.org/puzzlemonthly", "file": "house-puzzlemonth.jpg"},
    {"custom_ad_id": 4, "customer_id": 14, "ad_type": 3,
     "website_link": "https://example.org/wordgarden", "file": "house-wordgarden.mp4"}
  ],
  "network": [
    {"id": "starfall", "kind": "video", "file": "network-starfall.mp4",
     "click": "https://example.org/starfall"},
    {"id": "tidy", "kind": "video", "file": "network-tidy.mp4",
     "click": "https://example.org/tidy"},
    {"id": "harbour", "kind": "image", "file": "network-harbour.png",
     "click": "https://example.org/harbour"}
  ]
}
JSON

ls -l "$out"
du -cb "$out"/* | tail -1
