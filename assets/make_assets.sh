#!/bin/sh
# Rebuilds gift.jpg, stage.jpg, tray.ico (the tray's icon) and program.ico (on Windows the
# program file's icon: the same images and a 256x256 one) from their sources in this directory, and the twice-as-large versions that screens at scale 2
# show: gift@2x.jpg, stage@2x.jpg and tray@2x.png (the tray's 16x16 image at 32x32).
# Needs rsvg-convert (Debian: librsvg2-bin), ImageMagick's convert and python3.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Baseline JPEG with three components: no interlacing, true colour even where a picture is grey.
jpeg() {
  convert "$1" -background white -flatten -type TrueColor -colorspace sRGB -interlace none \
    -sampling-factor "$4" -quality "$3" -strip "$2"
}

rsvg-convert -w 50 -h 53 gift.svg -o "$work/gift.png"
jpeg "$work/gift.png" gift.jpg 92 1x1
rsvg-convert -w 100 -h 106 gift.svg -o "$work/gift@2x.png"
jpeg "$work/gift@2x.png" gift@2x.jpg 92 1x1

python3 make_stage_svg.py > "$work/stage.svg"
rsvg-convert -w 1024 -h 768 "$work/stage.svg" -o "$work/stage.png"
jpeg "$work/stage.png" stage.jpg 86 2x2
rsvg-convert -w 2048 -h 1536 "$work/stage.svg" -o "$work/stage@2x.png"
jpeg "$work/stage@2x.png" stage@2x.jpg 86 2x2

for size in 256 128 48 32; do
  rsvg-convert -w $size -h $size tray.svg -o "$work/tray$size.png"
done
convert "$work/tray256.png" -strip "PNG32:$work/tray256-strip.png"
rsvg-convert -w 16 -h 16 tray_small.svg -o "$work/tray16.png"
rsvg-convert -w 32 -h 32 tray_small.svg -o "$work/tray@2x.png"
convert "$work/tray@2x.png" -strip "PNG32:tray@2x.png"
for size in 128 48 32 16; do
  convert "$work/tray$size.png" -depth 8 "rgba:$work/tray$size.rgba"
done
python3 make_ico.py tray.ico \
  48:4:"$work/tray48.rgba" 48:8:"$work/tray48.rgba" 32:8:"$work/tray32.rgba" 16:8:"$work/tray16.rgba" \
  128:32:"$work/tray128.rgba" 48:32:"$work/tray48.rgba" 32:32:"$work/tray32.rgba" 16:32:"$work/tray16.rgba"
python3 make_ico.py program.ico \
  48:4:"$work/tray48.rgba" 48:8:"$work/tray48.rgba" 32:8:"$work/tray32.rgba" 16:8:"$work/tray16.rgba" \
  256:png:"$work/tray256-strip.png" 128:32:"$work/tray128.rgba" 48:32:"$work/tray48.rgba" \
  32:32:"$work/tray32.rgba" 16:32:"$work/tray16.rgba"
