#!/usr/bin/env bash
# What the windows show, read back from the screen and compared with the photographs decoded
# from the project's JPEG files (djpeg, the libjpeg-turbo decoder with its default accurate
# integer IDCT and smooth chroma upsampling, which is what the program's decoder uses too):
#   - Россия: its photograph at natural size from the top-left corner, pixel for pixel, wherever
#     the button does not cover it;
#   - Великий Новгород and Богородицк: the photograph stretched over the picture box (against a
#     smoothly scaled decode: two smooth filters differ slightly, so the bound is a PSNR), and
#     the strips of client area that the box leaves free in the button-face colour.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin pictures "$1"
: "${E2E_PICTURES:?E2E_PICTURES names the folder of the photographs (CTest sets it)}"
: "${E2E_PALETTE_PROBE:?E2E_PALETTE_PROBE names the palette probe (CTest sets it)}"
for tool in djpeg convert python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup x11 installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"; xsession_stop' EXIT

# Two smooth filters differ a little in fine detail: the program's scaling and ImageMagick's
# triangle filter agree to about 50 dB on these photographs, while the same photograph shifted
# by one pixel comes out at about 30-35 dB and one drawn unscaled at about 21 dB.
min_psnr=40

# Polls a comparison of a fresh screenshot of window ID until it holds (the window may still be
# painting), for at most 5 s.  Usage: check_pixels ID WHAT pixels.py-ARGUMENTS (SHOT for the file)
check_pixels() {
    local id=$1 what=$2
    shift 2
    local args=("${@//SHOT/$work/shot.ppm}")
    local deadline=$((${EPOCHREALTIME/./} + 5000000))
    until shoot "$id" "$work/shot.ppm" && python3 "$e2e_dir/pixels.py" "${args[@]}" \
        >"$work/result" 2>&1; do
        if ((${EPOCHREALTIME/./} >= deadline)); then
            mkdir -p "$E2E_ARTIFACTS"
            convert "$work/shot.ppm" "$E2E_ARTIFACTS/pictures-${e2e_dpi}dpi-$(title "$id").png" || true
            fail "$what: $(cat "$work/result")"
        fi
        sleep 0.05
    done
    echo "$what: $(cat "$work/result")"
}

decode() {
    djpeg -ppm "$E2E_PICTURES/$1.jpg" >"$work/$1.ppm" || fail "djpeg could not decode $1.jpg"
}

# The photograph of NAME scaled smoothly to its box, W x H, aspect ratio not kept.
scaled_decode() {
    local name=$1 w=$2 h=$3
    decode "$name"
    convert "$work/$name.ppm" -filter Triangle -resize "${w}x${h}!" -depth 8 \
        "ppm:$work/$name-scaled.ppm" || fail "convert could not scale $name"
}

step "start the program"
app_start
frm1=$(window_titled "Россия")
face=$("$E2E_PALETTE_PROBE") || fail "the palette probe failed"
echo "button-face colour: $face"

step "Россия shows its photograph at natural size, pixel for pixel"
decode Frm1
read -r bx by bw bh <<<"$(control_rect_of_name Frm1)"
check_pixels "$frm1" "Россия" natural SHOT "$work/Frm1.ppm" --exclude "$bx,$by,$bw,$bh"

step "open all windows"
click_all_button
wait_for_all_windows

# Checks the picture window NAME: the box shows the stretched photograph, and every strip of
# the client area outside the box shows the button-face colour.
check_picture_window() {
    local name=$1 id x y w h cw ch
    id=$(window_titled "$(title_of_name "$name")")
    activate "$id"
    read -r x y w h <<<"$(control_rect_of_name "$name")"
    read -r cw ch <<<"$(client_size_of_name "$name")"
    scaled_decode "$name" "$w" "$h"
    check_pixels "$id" "$name box $x,$y,${w}x$h" stretched SHOT "$work/$name-scaled.ppm" \
        --box "$x,$y,$w,$h" --min-psnr "$min_psnr"
    local strips=0
    if ((y > 0)); then
        check_pixels "$id" "$name strip above the box" colour SHOT --rect "0,0,$cw,$y" --rgb "$face"
        strips=$((strips + 1))
    fi
    if ((y + h < ch)); then
        check_pixels "$id" "$name strip below the box" colour SHOT \
            --rect "0,$((y + h)),$cw,$((ch - y - h))" --rgb "$face"
        strips=$((strips + 1))
    fi
    if ((x + w < cw)); then
        check_pixels "$id" "$name strip right of the box" colour SHOT \
            --rect "$((x + w)),0,$((cw - x - w)),$ch" --rgb "$face"
        strips=$((strips + 1))
    fi
    ((strips == $2)) || fail "$name leaves $strips strips of background instead of $2"
}

step "Великий Новгород: photograph stretched over its box, background above and below"
check_picture_window Form6 2

step "Богородицк: photograph stretched over its box, background right and below"
check_picture_window Form3 2

step "Крым: a portrait photograph squashed into a landscape box, no strips"
check_picture_window Form14 0
echo "PASS"
