#!/usr/bin/env bash
# Draws the pictures and program icons used by Orvendel.
#
# Everything is drawn from ImageMagick primitives (rectangles, polygons,
# gradients) and the DejaVu Sans Bold font from Debian's fonts-dejavu-core.
# Outputs are written next to this script.  The result is deterministic:
# running the script twice produces byte-identical files.
#
# Requirements (Debian): imagemagick, fonts-dejavu-core
# Usage:  bash assets/make_pictures.sh

set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CONVERT=/usr/bin/convert
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

for need in "$CONVERT" "$FONT"; do
    if [[ ! -e "$need" ]]; then
        echo "missing: $need (apt-get install imagemagick fonts-dejavu-core)" >&2
        exit 1
    fi
done

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Everything is drawn at twice the final size and scaled down at the end,
# which gives smooth edges.  Final pictures are 320x224.
SCENE_W=640
SCENE_H=448

# A single cartridge is drawn on a 400x360 transparent canvas.
CART_W=400
CART_H=360
# Label rectangle on the cartridge front (canvas coordinates).
LBL_X0=44
LBL_Y0=104
LBL_X1=356
LBL_Y1=300

im() { "$CONVERT" "$@"; }

# rounded_gradient OUT W H RADIUS COLOUR_TOP COLOUR_BOTTOM
# A WxH rounded rectangle filled with a gentle vertical gradient.
rounded_gradient() {
    local out=$1 w=$2 h=$3 r=$4 c1=$5 c2=$6
    im -size "${w}x${h}" "gradient:${c1}-${c2}" \
        \( -size "${w}x${h}" xc:black -fill white \
           -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) $r,$r" \) \
        -alpha off -compose CopyOpacity -composite "$out"
}

# outlined_text OUT MAX_W MAX_H POINTSIZE FILL OUTLINE TEXT
# Centred text (lines separated by \n) with a solid outline and a soft
# shadow.  The result is shrunk if needed so it never exceeds MAX_W x MAX_H.
outlined_text() {
    local out=$1 maxw=$2 maxh=$3 pt=$4 fill=$5 outline=$6 text=$7
    im -background none -font "$FONT" -pointsize "$pt" -fill "$fill" \
        -gravity center -interline-spacing -2 "label:${text}" \
        -bordercolor none -border 12 "$WORK/txt_fill.png"
    if [[ "$outline" == none ]]; then
        cp "$WORK/txt_fill.png" "$WORK/txt_all.png"
    else
        im "$WORK/txt_fill.png" \
            \( +clone -alpha extract -morphology Dilate Disk:4 \
               -background "$outline" -alpha shape \) \
            \( +clone -background 'rgba(0,0,0,0.45)' -shadow 100x3+3+4 \) \
            -delete 0 +swap -background none -layers merge +repage \
            "$WORK/txt_fill.png" -gravity center -compose over -composite \
            "$WORK/txt_all.png"
    fi
    im "$WORK/txt_all.png" -trim +repage -resize "${maxw}x${maxh}>" "$out"
}

# cartridge OUT BODY LABEL_TOP LABEL_BOTTOM TEXT_FILL TEXT_OUTLINE POINTSIZE TEXT [STYLE]
# One cartridge seen from the front: rounded body with a lighter top,
# grip ridges, a framed label carrying TEXT, and the gold edge connector
# peeking out underneath.
# STYLE: plain (default), lockon (opening on top for a second cartridge),
#        beta (prototype paper label with a red BETA stamp),
#        unknown (large question mark instead of a title).
cartridge() {
    local out=$1 body=$2 ltop=$3 lbot=$4 tfill=$5 tout=$6 pt=$7 text=$8
    local style=${9:-plain}
    local lw=$((LBL_X1 - LBL_X0)) lh=$((LBL_Y1 - LBL_Y0))

    # Body: gradient from a lighter shade of the body colour down to it.
    rounded_gradient "$WORK/body.png" 368 332 34 \
        "$(im xc:"$body" -modulate 160 -format '#%[hex:u.p{0,0}]' info:)" "$body"

    # Label: colour gradient, light diagonal sheen and a thin inner frame.
    rounded_gradient "$WORK/label.png" "$lw" "$lh" 14 "$ltop" "$lbot"
    im "$WORK/label.png" \
        \( -size "${lw}x${lh}" xc:none -fill 'rgba(255,255,255,0.16)' \
           -draw "polygon 0,$((lh * 62 / 100)) $((lw * 58 / 100)),0 $((lw * 78 / 100)),0 0,$((lh * 98 / 100))" \
           -fill 'rgba(255,255,255,0.10)' \
           -draw "polygon $((lw * 88 / 100)),0 $((lw * 95 / 100)),0 $((lw * 20 / 100)),$lh $((lw * 13 / 100)),$lh" \) \
        -compose atop -composite \
        -fill none -stroke 'rgba(255,255,255,0.55)' -strokewidth 3 \
        -draw "roundrectangle 8,8 $((lw - 9)),$((lh - 9)) 9,9" \
        "$WORK/label.png"

    # Assemble body, ridges, connector and label.
    local ridges="" y
    for y in 30 44 58 72; do
        ridges+=" line 86,$y 314,$y"
    done
    local ridges_hi=""
    for y in 33 47 61 75; do
        ridges_hi+=" line 86,$y 314,$y"
    done
    local fingers="" x
    for ((x = 104; x <= 288; x += 14)); do
        fingers+=" rectangle $x,340 $((x + 7)),354"
    done

    im -size "${CART_W}x${CART_H}" xc:none \
        -fill '#141414' -draw "roundrectangle 92,326 308,352 6,6" \
        -fill '#d9ad3c' -draw "$fingers" \
        "$WORK/body.png" -geometry +16+4 -compose over -composite \
        -stroke 'rgba(0,0,0,0.55)' -strokewidth 5 -draw "$ridges" \
        -stroke 'rgba(255,255,255,0.22)' -strokewidth 2 -draw "$ridges_hi" \
        -stroke none -fill 'rgba(0,0,0,0.35)' \
        -draw "roundrectangle $((LBL_X0 - 8)),$((LBL_Y0 - 8)) $((LBL_X1 + 8)),$((LBL_Y1 + 8)) 18,18" \
        -fill 'rgba(0,0,0,0.30)' -draw "roundrectangle 120,314 280,326 5,5" \
        "$WORK/label.png" -geometry "+${LBL_X0}+${LBL_Y0}" -composite \
        "$WORK/cart.png"

    if [[ "$style" == lockon ]]; then
        # Opening in the top edge that takes a second cartridge.
        im "$WORK/cart.png" -stroke none \
            -fill '#0b0b0b' -draw "roundrectangle 70,4 330,22 6,6" \
            -fill 'rgba(255,255,255,0.25)' -draw "rectangle 76,20 324,22" \
            "$WORK/cart.png"
    fi

    # Title lettering inside the label, with a margin all round.
    local mx=24 my=20
    case "$style" in
        unknown)
            outlined_text "$WORK/title.png" $((lw - 2 * mx)) $((lh - 2 * my + 10)) \
                "$pt" "$tfill" "$tout" "$text"
            im "$WORK/cart.png" "$WORK/title.png" -gravity northwest \
                -geometry "+$((LBL_X0 + (lw - $(im "$WORK/title.png" -format %w info:)) / 2))+$((LBL_Y0 + (lh - $(im "$WORK/title.png" -format %h info:)) / 2))" \
                -composite "$out"
            ;;
        beta)
            outlined_text "$WORK/title.png" $((lw - 2 * mx)) $((lh * 52 / 100 - my + 4)) \
                "$pt" "$tfill" "$tout" "$text"
            # Red rubber stamp across the lower half of the label.
            local sw sh
            sw=$(im -background none -font "$FONT" -pointsize 44 label:'ßETA' -format %w info:)
            sh=$(im -background none -font "$FONT" -pointsize 44 label:'ßETA' -format %h info:)
            sw=$((sw + 36)); sh=$((sh + 12))
            im -background none -font "$FONT" -pointsize 44 -fill '#c8102e' \
                label:'ßETA' -bordercolor none -border 18x6 \
                -fill none -stroke '#c8102e' -strokewidth 6 \
                -draw "roundrectangle 4,4 $((sw - 5)),$((sh - 5)) 10,10" \
                -channel A -evaluate multiply 0.88 +channel \
                -background none -rotate -9 +repage "$WORK/stamp.png"
            local tw th stw sth
            tw=$(im "$WORK/title.png" -format %w info:)
            th=$(im "$WORK/title.png" -format %h info:)
            stw=$(im "$WORK/stamp.png" -format %w info:)
            sth=$(im "$WORK/stamp.png" -format %h info:)
            im "$WORK/cart.png" \
                "$WORK/title.png" -geometry "+$((LBL_X0 + (lw - tw) / 2))+$((LBL_Y0 + my - 4))" -composite \
                "$WORK/stamp.png" -geometry "+$((LBL_X0 + (lw - stw) / 2 + 18))+$((LBL_Y1 - sth - 10))" -composite \
                "$out"
            ;;
        *)
            outlined_text "$WORK/title.png" $((lw - 2 * mx)) $((lh - 2 * my)) \
                "$pt" "$tfill" "$tout" "$text"
            local tw th
            tw=$(im "$WORK/title.png" -format %w info:)
            th=$(im "$WORK/title.png" -format %h info:)
            im "$WORK/cart.png" "$WORK/title.png" \
                -geometry "+$((LBL_X0 + (lw - tw) / 2))+$((LBL_Y0 + (lh - th) / 2))" \
                -composite "$out"
            ;;
    esac
}

# with_shadow IN OUT SCALE_PERCENT
# Scales a drawn cartridge (or pair) and adds a soft drop shadow.
with_shadow() {
    local in=$1 out=$2 scale=$3
    im "$in" -resize "${scale}%" \
        \( +clone -background 'rgba(0,0,0,0.55)' -shadow 70x9+6+10 \) \
        +swap -background none -layers merge +repage "$out"
}

# background OUT COLOUR_A COLOUR_B
# Soft diagonal gradient with a light glow in the middle.
background() {
    local out=$1 c1=$2 c2=$3
    im -size "${SCENE_W}x${SCENE_H}" -define gradient:angle=135 "gradient:${c1}-${c2}" \
        \( -size "${SCENE_W}x${SCENE_H}" 'radial-gradient:rgba(255,255,255,0.55)-rgba(255,255,255,0)' \) \
        -compose over -composite "$out"
}

# finish_gif IN NAME
# Scales a 640x448 scene to 320x224 and writes an optimised GIF.
finish_gif() {
    local in=$1 name=$2
    im "$in" -resize "$((SCENE_W / 2))x$((SCENE_H / 2))!" \
        -dither FloydSteinberg -colors 256 \
        +set date:create +set date:modify -strip "$HERE/$name"
}

# single_picture NAME BG_A BG_B <cartridge arguments without OUT>
single_picture() {
    local name=$1 bg1=$2 bg2=$3
    shift 3
    cartridge "$WORK/single.png" "$@"
    with_shadow "$WORK/single.png" "$WORK/single_s.png" 108
    background "$WORK/bg.png" "$bg1" "$bg2"
    im "$WORK/bg.png" "$WORK/single_s.png" -gravity center -geometry +3+2 \
        -compose over -composite "$WORK/scene.png"
    finish_gif "$WORK/scene.png" "$name"
}

# locked_pair NAME BG_A BG_B PANEL_COLOUR RESULT_TEXT TOP_CART_PNG BOTTOM_CART_PNG
# Two cartridges locked together on the left (the top one plugged into
# the opening of the bottom one) and the name of the result on a plaque
# on the right.
locked_pair() {
    local name=$1 bg1=$2 bg2=$3 panel=$4 text=$5 top=$6 bottom=$7

    # Stack: top cartridge, then the bottom one drawn over its lower part.
    im -size 400x560 xc:none \
        \( "$top" -resize 84% \) -geometry +32+0 -compose over -composite \
        \( "$bottom" \) -geometry +0+200 -composite \
        "$WORK/pair.png"
    with_shadow "$WORK/pair.png" "$WORK/pair_s.png" 70

    # Plaque with the result's name.
    local pw=290 ph=300
    rounded_gradient "$WORK/plaque.png" "$pw" "$ph" 22 \
        "$(im xc:"$panel" -modulate 125 -format '#%[hex:u.p{0,0}]' info:)" "$panel"
    im "$WORK/plaque.png" -fill none -stroke 'rgba(255,255,255,0.65)' -strokewidth 4 \
        -draw "roundrectangle 9,9 $((pw - 10)),$((ph - 10)) 15,15" "$WORK/plaque.png"
    outlined_text "$WORK/ptext.png" $((pw - 44)) $((ph - 56)) 46 white '#1b1b28' "$text"
    im "$WORK/plaque.png" "$WORK/ptext.png" -gravity center -composite \
        \( +clone -background 'rgba(0,0,0,0.55)' -shadow 60x8+5+8 \) \
        +swap -background none -layers merge +repage "$WORK/plaque_s.png"

    background "$WORK/bg.png" "$bg1" "$bg2"
    im "$WORK/bg.png" \
        "$WORK/pair_s.png" -gravity west -geometry +10+0 -compose over -composite \
        "$WORK/plaque_s.png" -gravity east -geometry +18+2 -composite \
        "$WORK/scene.png"
    finish_gif "$WORK/scene.png" "$name"
}

# ---------------------------------------------------------------------------
# Colour schemes: body, label top, label bottom, text fill, text outline.
# ---------------------------------------------------------------------------
S1=('#1d2438' '#3f8cff' '#1646b8' white '#0b1d4d')
S2=('#2e2a22' '#ffd34a' '#f08c12' white '#6b3200')
S2B=('#3a3a3a' '#f7efd6' '#e4d3a6' '#262a66' none)
S3=('#2b1c1c' '#ff5a4a' '#b3141c' white '#4a0508')
SK=('#23202e' '#a46bff' '#5a22b8' white '#230a4d')
SCR=('#1a2c2c' '#35d6c3' '#0d8a86' white '#053b3a')
SB=('#301a2a' '#ff6fc0' '#c01e7e' white '#4d0631')
UNK=('#6e6e72' '#d4d4d8' '#a9a9ae' '#4a4a50' none)

# ---------------------------------------------------------------------------
# Single cartridges.
# ---------------------------------------------------------------------------
single_picture imgS1.gif '#e4efff' '#9dbbe8' "${S1[@]}" 56 'Sonic the\nHedgehog 1'
single_picture imgS2.gif '#fff6da' '#f0c676' "${S2[@]}" 56 'Sonic the\nHedgehog 2'
single_picture imgS2B.gif '#f3f0e6' '#c9c0a6' "${S2B[@]}" 44 'Sonic the\nHedgehog 2' beta
single_picture imgS3.gif '#ffe9e2' '#e79a8c' "${S3[@]}" 56 'Sonic the\nHedgehog 3'
single_picture imgSK.gif '#efe6ff' '#b39ae0' "${SK[@]}" 50 'Sonic &\nKnuckles' lockon
single_picture imgSCR.gif '#e2fbf7' '#8fd3c9' "${SCR[@]}" 50 'Sonic\nCrackers'
single_picture imgSB.gif '#ffe6f4' '#e49ac4' "${SB[@]}" 50 'Sonic\nSpinball'
single_picture imgUnknown.gif '#f1f1f1' '#b4b4b8' "${UNK[@]}" 190 '?' unknown

# ---------------------------------------------------------------------------
# Locked pairs: a cartridge plugged into the top of Sonic & Knuckles.
# The small cartridges carry short names so they stay readable.
# ---------------------------------------------------------------------------
cartridge "$WORK/m_sk.png" "${SK[@]}" 58 'Sonic &\nKnuckles' lockon
cartridge "$WORK/m_s1.png" "${S1[@]}" 64 'Sonic 1'
cartridge "$WORK/m_s2.png" "${S2[@]}" 64 'Sonic 2'
cartridge "$WORK/m_s3.png" "${S3[@]}" 64 'Sonic 3'
cartridge "$WORK/m_unk.png" "${UNK[@]}" 150 '?' unknown

locked_pair imgS1K.gif '#e8ecff' '#a7b2e6' '#3a56c8' 'Full 3-D\nBonus Stage\nGame' \
    "$WORK/m_s1.png" "$WORK/m_sk.png"
locked_pair imgS2K.gif '#fff3e0' '#d9b3a0' '#c86a14' 'Knuckles\nin Sonic 2' \
    "$WORK/m_s2.png" "$WORK/m_sk.png"
locked_pair imgS3K.gif '#ffe9ec' '#c7a0d6' '#a8243a' 'Sonic 3\n&\nKnuckles' \
    "$WORK/m_s3.png" "$WORK/m_sk.png"
locked_pair imgSKB.gif '#eeeef4' '#b2aec4' '#6a4fa8' 'Single\nBonus\nStage' \
    "$WORK/m_unk.png" "$WORK/m_sk.png"

# ---------------------------------------------------------------------------
# Program icon: a stylised pair of cartridges, drawn on a 256 px grid and
# scaled.  Bold shapes only, so it still reads at 16 px.
# ---------------------------------------------------------------------------
# icon_master OUT SCALE
# SCALE 1 draws at 256 px; SCALE 2 draws the same shapes at 512 px so the
# largest theme icon is drawn, not enlarged.
icon_master() {
    local out=$1 scale=$2 fingers="" x
    for ((x = 80; x <= 168; x += 16)); do
        fingers+=" rectangle $x,226 $((x + 8)),248"
    done
    local side=$((256 * scale)) shapes=()
    [[ $scale -ne 1 ]] && shapes=(-affine "$scale,0,0,$scale,0,0")
    im -size "${side}x${side}" xc:none -stroke none "${shapes[@]}" \
        -fill '#1a1f33' -stroke '#8c96b0' -strokewidth 6 \
        -draw "roundrectangle 64,8 192,124 18,18" -stroke none \
        -fill 'rgba(255,255,255,0.45)' -draw "rectangle 86,20 170,26 rectangle 86,34 170,40" \
        -fill '#3f8cff' -draw "roundrectangle 76,54 180,118 10,10" \
        -fill '#0f1220' -draw "roundrectangle 70,214 186,240 5,5" \
        -fill '#e0b23c' -draw "$fingers" \
        -fill '#1a1f33' -stroke '#8c96b0' -strokewidth 6 \
        -draw "roundrectangle 24,102 232,226 24,24" -stroke none \
        -fill '#000000' -draw "roundrectangle 56,102 200,114 4,4" \
        -fill '#a46bff' -draw "roundrectangle 40,132 216,214 12,12" \
        -fill 'rgba(255,255,255,0.9)' -draw "roundrectangle 62,156 194,170 6,6 roundrectangle 62,184 156,196 6,6" \
        "$out"
}

# write_icon MASTER SIZE OUT
write_icon() {
    im "$1" -filter Lanczos -resize "${2}x${2}" \
        +set date:create +set date:modify -strip \
        -define png:exclude-chunk=date,time "PNG32:$3"
}

icon_master "$WORK/icon_master.png" 1
icon_master "$WORK/icon_master_512.png" 2
# The window loads these two from its resources.
for s in 64 32; do
    write_icon "$WORK/icon_master.png" "$s" "$HERE/icon_${s}.png"
done
# The desktop's icon theme gets every size it asks for; packaging/ installs them.
mkdir -p "$HERE/icons"
write_icon "$WORK/icon_master_512.png" 512 "$HERE/icons/org.orvendel.Orvendel_512.png"
for s in 256 128 64 48 32 24 16; do
    write_icon "$WORK/icon_master.png" "$s" "$HERE/icons/org.orvendel.Orvendel_${s}.png"
done

echo "pictures written to $HERE"
