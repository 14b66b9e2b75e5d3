#!/usr/bin/env bash
# Synthesises the game's sounds with SoX and writes them as small mono Ogg Vorbis files:
# tap, letter-selected, word-complete and drag-fail effects, and two music loops (menu, game).
# Everything is generated from note lists below; with -R SoX runs repeatably, so the same
# script gives the same files.
#
#   tools/sounds/make-sounds.sh [OUT_DIR]     (default: content/sounds of this tree)
# Needs the Debian packages sox and libsox-fmt-all (for Ogg Vorbis), and awk.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../../content/sounds"}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=22050
sx() { sox -R -q "$@"; }
calc() { awk "BEGIN { print $* }"; }

# note FILE TYPE NOTE LENGTH DELAY VOLUME: one note placed DELAY seconds into the track.
note() {
    local file=$1 type=$2 pitch=$3 length=$4 delay=$5 volume=$6
    sx -n -r "$rate" -c 1 "$file" synth "$length" "$type" "$pitch" \
        fade q 0.005 "$length" "$(calc "$length * 0.8")" vol "$volume" pad "$delay"
}

# chord FILE LENGTH DELAY VOLUME NOTE...: a soft sustained chord (sines with a slow tremolo).
chord() {
    local file=$1 length=$2 delay=$3 volume=$4
    shift 4
    local tones=()
    for n in "$@"; do tones+=(sine "$n"); done
    sx -c "$#" -r "$rate" -n -c 1 "$file" synth "$length" "${tones[@]}" \
        tremolo 5 15 fade t 0.25 "$length" 0.4 vol "$volume" pad "$delay"
}

# mix OUT LENGTH FILE...: mixes the notes over LENGTH seconds of silence, cuts to LENGTH
# seconds, and normalises to -3 dB.
mix() {
    local target=$1 length=$2
    shift 2
    sx -n -r "$rate" -c 1 "$work/silence.wav" synth "$length" sine 0 vol 0
    sx -m "$work/silence.wav" "$@" "$work/mixed.wav" gain -3
    sx "$work/mixed.wav" "$work/cut.wav" trim 0 "$length"
    sx "$work/cut.wav" "$target" fade t 0.004 "$length" 0.02 norm -3
}

encode() {  # encode WAV NAME QUALITY
    sx "$1" -C "$3" "$out/$2.ogg"
}

# --- Effects ---------------------------------------------------------------------------

# tap: a short, soft wooden click.
note "$work/tap1.wav" pluck E6 0.07 0 0.8
note "$work/tap2.wav" sine B6 0.03 0 0.3
mix "$work/tap.wav" 0.08 "$work/tap1.wav" "$work/tap2.wav"
sx "$work/tap.wav" "$work/tap-soft.wav" gain -6
encode "$work/tap-soft.wav" tap 3

# letter-selected: a rising blip, played for every letter the line passes.
sx -n -r "$rate" -c 1 "$work/letter.wav" synth 0.09 sine 880-1320 fade q 0.004 0.09 0.06 gain -8
encode "$work/letter.wav" letter-selected 3

# word-complete: a bright rising arpeggio with a little room.
parts=()
i=0
for n in C5 E5 G5 C6 E6; do
    note "$work/wc$i.wav" pluck "$n" 0.6 "$(calc "$i * 0.07")" 0.7
    parts+=("$work/wc$i.wav")
    i=$((i + 1))
done
mix "$work/wc-dry.wav" 1.0 "${parts[@]}"
sx "$work/wc-dry.wav" "$work/wc.wav" reverb 35 50 60 norm -3
encode "$work/wc.wav" word-complete 3

# drag-fail: a low, falling two-note buzz, soft enough to hear many times.
sx -n -r "$rate" -c 1 "$work/fail1.wav" synth 0.14 square 247-220 lowpass 1400 fade q 0.005 0.14 0.05
sx -n -r "$rate" -c 1 "$work/fail2.wav" synth 0.2 square 185-160 lowpass 1200 fade q 0.005 0.2 0.12 \
    pad 0.12
mix "$work/fail.wav" 0.34 "$work/fail1.wav" "$work/fail2.wav"
sx "$work/fail.wav" "$work/fail-soft.wav" gain -9
encode "$work/fail-soft.wav" drag-fail 3

# --- Music loops ------------------------------------------------------------------------
# Each bar: a soft chord, a bass note on beats 1 and 3, and an eighth-note arpeggio over the
# chord tones. The loop length is a whole number of bars, so it repeats without a gap.

# loop NAME BEAT_SECONDS PATTERN CHORD...: a chord is "root third fifth octave" note names.
loop() {
    local name=$1 beat=$2 pattern=$3
    shift 3
    local bar
    bar=$(calc "$beat * 4")
    local files=()
    local b=0
    for notes in "$@"; do
        read -r root third fifth octave <<<"$notes"
        local start
        start=$(calc "$b * $bar")
        chord "$work/$name-pad$b.wav" "$bar" "$start" 0.35 "${root}" "${third}" "${fifth}"
        files+=("$work/$name-pad$b.wav")
        local bass=${root%?}$((${root: -1} - 1))
        note "$work/$name-bass$b-0.wav" pluck "$bass" "$(calc "$beat * 2")" "$start" 0.9
        note "$work/$name-bass$b-1.wav" pluck "$bass" "$(calc "$beat * 2")" \
            "$(calc "$start + $beat * 2")" 0.7
        files+=("$work/$name-bass$b-0.wav" "$work/$name-bass$b-1.wav")
        local k=0
        for step in $pattern; do
            local tone
            case $step in
                1) tone=$root ;; 3) tone=$third ;; 5) tone=$fifth ;; 8) tone=$octave ;; *) tone= ;;
            esac
            if [ -n "$tone" ]; then
                note "$work/$name-arp$b-$k.wav" pluck "$tone" "$(calc "$beat * 0.9")" \
                    "$(calc "$start + $k * $beat / 2")" 0.55
                files+=("$work/$name-arp$b-$k.wav")
            fi
            k=$((k + 1))
        done
        b=$((b + 1))
    done
    local total
    total=$(calc "$bar * $#")
    mix "$work/$name.wav" "$total" "${files[@]}"
    sx "$work/$name.wav" "$work/$name-room.wav" lowpass 4500 reverb 25 50 40 norm -4
    encode "$work/$name-room.wav" "$name" 2
}

# Menu: 120 beats per minute, C - Am - F - G twice with a turn at the end (16 s).
loop menu-music 0.5 "1 3 5 8 5 3 5 3" \
    "C4 E4 G4 C5" "A3 C4 E4 A4" "F3 A3 C4 F4" "G3 B3 D4 G4" \
    "C4 E4 G4 C5" "A3 C4 E4 A4" "F3 A3 C4 F4" "G3 B3 D4 G4"

# Game: 100 beats per minute, calmer, Am - F - C - G - Am - F - G - E (19.2 s).
loop game-music 0.6 "1 - 5 8 - 5 3 -" \
    "A3 C4 E4 A4" "F3 A3 C4 F4" "C4 E4 G4 C5" "G3 B3 D4 G4" \
    "A3 C4 E4 A4" "F3 A3 C4 F4" "G3 B3 D4 G4" "E3 G#3 B3 E4"

ls -l "$out"/*.ogg
