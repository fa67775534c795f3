#!/usr/bin/env bash
# Draws every picture of the game into data/images/ from ImageMagick primitives.
#
#   bash scripts/make-pictures.sh            all pictures
#   bash scripts/make-pictures.sh bg_town    only the named ones
#
# The look is a soft watercolour wash: each shape is laid down as a translucent
# layer whose edge wobbles a little, whose inside is mottled by a low-frequency
# noise and whose rim is a shade darker, the way pigment pools at the edge of a
# wet stroke. Everything is drawn here; no outside artwork is used. The noise is
# seeded, so a run gives the same pictures again.
set -euo pipefail

cd "$(dirname "$0")/.."
OUT=data/images
mkdir -p "$OUT"

if ! command -v convert >/dev/null 2>&1; then
  echo "make-pictures: ImageMagick's convert is missing; run scripts/install-deps.sh" >&2
  exit 1
fi
JP_FONT=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
if [ ! -f "$JP_FONT" ]; then
  echo "make-pictures: $JP_FONT is missing; run scripts/install-deps.sh (fonts-ipafont-gothic)" >&2
  exit 1
fi
# Captions: the proportional face of the same package, so Latin letters are not monospaced.
CAPTION_FONT=/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
[ -f "$CAPTION_FONT" ] || CAPTION_FONT=$JP_FONT
# The logo's lettering: a serif face when one is there, else the Japanese gothic.
LOGO_FONT=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
[ -f "$LOGO_FONT" ] || LOGO_FONT=$JP_FONT

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# ---------------------------------------------------------------------------
# Palette
VERMILION='#D8492C'
VERMILION_DEEP='#A9321F'
CREAM='#FBF2DF'
CREAM_DEEP='#EEDDBC'
INDIGO='#232851'
INDIGO_DEEP='#151935'
INDIGO_SOFT='#4A4F86'
SAKURA='#F3B4C3'
SAKURA_DEEP='#E38AA3'
SAKURA_PALE='#FBDDE4'
GOLD='#E7B54C'
GOLD_DEEP='#C18A2A'
INK='#3B2A38'
WOOD='#7B5139'
WOOD_DEEP='#523424'
LEAF='#6F9A6B'
LEAF_DEEP='#46704F'
STONE='#BDB3A6'
STONE_DEEP='#8E8478'
SKIN='#FBE3D3'
SKIN_SHADE='#F2C7B4'

# ---------------------------------------------------------------------------
# Drawing helpers. A picture is built in one working file ($CANVAS, size $W x $H).

SEED=1
CANVAS=""
W=0
H=0

# Seeded noise fields per size: "tex" mottles a wash, "disp" wobbles its edge.
prepare_noise() {
  local w=$1 h=$2 key="${1}x${2}"
  [ -f "$TMP/tex_$key.miff" ] && return 0
  local sw=$((w / 40 + 2)) sh=$((h / 40 + 2))
  convert -size "${sw}x${sh}" xc:gray -seed 7 +noise Random -colorspace gray \
    -filter Gaussian -resize "${w}x${h}!" -blur 0x6 -auto-level "$TMP/tex_$key.miff"
  convert -size "$((w / 10 + 2))x$((h / 10 + 2))" xc:gray -seed 11 +noise Random \
    -filter Gaussian -resize "${w}x${h}!" -blur 0x2 -auto-level "$TMP/disp_$key.miff"
}

# start_canvas W H BACKGROUND (any ImageMagick image source, e.g. xc:none or gradient:a-b)
start_canvas() {
  W=$1
  H=$2
  CANVAS="$TMP/canvas_${PICTURE:-x}.miff"
  prepare_noise "$W" "$H"
  convert -size "${W}x${H}" "$3" -alpha set "$CANVAS"
}

# wash COLOUR OPACITY DRAW [WOBBLE] [RIM]
# Lays a watercolour layer of COLOUR over the canvas, shaped by the -draw
# primitives in DRAW (drawn white on black). OPACITY 0..1. SOLID=1 (figures,
# icons) keeps the layer opaque.
wash() {
  local color=$1 op=$2 draw=$3 wob=${4:-5} rim=${5:-7}
  SEED=$((SEED + 1))
  local rx=$(((SEED * 397) % W)) ry=$(((SEED * 613) % H))
  local tx=$(((SEED * 229) % W)) ty=$(((SEED * 151) % H))
  local key="${W}x${H}"
  # On a scene the wash is thin where the paper shows through; on a figure it
  # stays opaque and the mottling goes into the colour instead.
  local alpha_level="-400%,100%" tint_level="100%,100%"
  if [ "${SOLID:-0}" = 1 ]; then alpha_level="-10000%,100%" tint_level="88%,100%"; fi
  convert "$CANVAS" \
    \( -size "${W}x${H}" xc:black -fill white -stroke none -draw "$draw" \
    \( "$TMP/disp_$key.miff" -roll "+$rx+$ry" \) \
    -virtual-pixel black -compose displace -define "compose:args=${wob}x${wob}" -composite \
    -blur 0x1 -write "mpr:mask" +delete \) \
    \( mpr:mask \( "$TMP/tex_$key.miff" -roll "+$tx+$ty" -level "$alpha_level" \) \
    -compose multiply -composite -evaluate multiply "$op" -write mpr:alpha +delete \) \
    \( mpr:mask \( mpr:mask -filter Gaussian -resize "$((100 / rim))%" -resize "${W}x${H}!" \) \
    -compose minus_src -composite \
    -evaluate multiply 0.55 -write mpr:rim +delete \) \
    \( -size "${W}x${H}" xc:"$color" \( "$TMP/tex_$key.miff" -roll "+$tx+$ty" +level "$tint_level" \) \
    -compose multiply -composite mpr:alpha -alpha off -compose copyopacity -composite \
    \( -size "${W}x${H}" xc:"$color" -modulate 72,115 mpr:rim -alpha off -compose copyopacity -composite \) \
    -compose atop -composite \) \
    -compose over -composite "$CANVAS"
}

# ink DRAW: crisp marks (lines, eyes, highlights) drawn straight onto the canvas.
# DRAW carries its own fill/stroke settings.
ink() {
  convert "$CANVAS" \( -size "${W}x${H}" xc:none -stroke none $INK_OPTS -draw "$1" -blur 0x0.6 \) \
    -compose over -composite "$CANVAS"
}
INK_OPTS=""

# glow COLOUR OPACITY BLUR DRAW: a blurred light (moon halo, lantern light).
glow() {
  convert "$CANVAS" \( -size "${W}x${H}" xc:black -fill white -stroke none -draw "$4" -blur "0x$3" \
    -evaluate multiply "$2" -write mpr:g +delete \
    -size "${W}x${H}" xc:"$1" mpr:g -alpha off -compose copyopacity -composite \) \
    -compose screen -composite "$CANVAS"
}

# The scatter helpers below run in $(...) subshells, where bash reseeds RANDOM;
# each one therefore seeds it from PATTERN_SEED and its own arguments, so the
# same call gives the same shapes on every run.
PATTERN_SEED=0
seed_pattern() {
  local sum
  sum=$(printf '%s ' "$PATTERN_SEED" "$@" | cksum)
  RANDOM=$((${sum%% *} % 32768))
}

# cluster N CX CY RX RY RMIN RMAX: circles scattered in an ellipse (blossom, leaves)
cluster() {
  seed_pattern "$@"
  local n=$1 cx=$2 cy=$3 ex=$4 ey=$5 rmin=$6 rmax=$7 s="" i x y r
  for ((i = 0; i < n; i++)); do
    x=$((cx + (RANDOM % (2 * ex + 1)) - ex))
    y=$((cy + (RANDOM % (2 * ey + 1)) - ey))
    r=$((rmin + RANDOM % (rmax - rmin + 1)))
    s+="circle $x,$y $((x + r)),$y "
  done
  echo "$s"
}

# petals N X0 Y0 X1 Y1 SIZE: small tilted ellipses (falling sakura petals)
petals() {
  seed_pattern "$@"
  local n=$1 x0=$2 y0=$3 x1=$4 y1=$5 sz=$6 s="" i x y a
  for ((i = 0; i < n; i++)); do
    x=$((x0 + RANDOM % (x1 - x0 + 1)))
    y=$((y0 + RANDOM % (y1 - y0 + 1)))
    a=$((RANDOM % 180))
    s+="push graphic-context translate $x,$y rotate $a ellipse 0,0 $sz,$((sz * 6 / 10)) 0,360 pop graphic-context "
  done
  echo "$s"
}

# stars N X0 Y0 X1 Y1: tiny dots for a night sky
stars() {
  seed_pattern "$@"
  local n=$1 x0=$2 y0=$3 x1=$4 y1=$5 s="" i x y r
  for ((i = 0; i < n; i++)); do
    x=$((x0 + RANDOM % (x1 - x0 + 1)))
    y=$((y0 + RANDOM % (y1 - y0 + 1)))
    r=$((1 + RANDOM % 3))
    s+="circle $x,$y $((x + r)),$y "
  done
  echo "$s"
}

# open_path 'M x,y L x,y Q cx,cy x,y C ax,ay bx,by x,y ...': an open stroke.
# This ImageMagick closes every stroked path with a straight line back to its
# start, so the path is traced out and back along itself; the closing line
# then has no length.
open_path() {
  echo "path '$(echo "$1" | awk '
    { gsub(/,/, " "); n = split($0, t, /[ \t]+/) }
    END {
      seg = 0; i = 1
      while (i <= n) {
        if (t[i] == "") { i++; continue }
        c = t[i]; i++
        k = (c == "M" || c == "L") ? 1 : (c == "Q" ? 2 : 3)
        seg++; cmd[seg] = c; np[seg] = k
        for (j = 1; j <= k; j++) { px[seg, j] = t[i]; py[seg, j] = t[i + 1]; i += 2 }
      }
      out = ""
      for (s = 1; s <= seg; s++) {
        out = out cmd[s]
        for (j = 1; j <= np[s]; j++) out = out " " px[s, j] "," py[s, j]
        out = out " "
      }
      for (s = seg; s >= 2; s--) {
        out = out (cmd[s] == "M" ? "L" : cmd[s])
        for (j = np[s] - 1; j >= 1; j--) out = out " " px[s, j] "," py[s, j]
        out = out " " px[s - 1, np[s - 1]] "," py[s - 1, np[s - 1]] " "
      }
      printf "%s", out
    }')'"
}

# Quantises a drawn picture into OUT: a palette of at most 256 colours chosen by
# WebP, which the window (SDL_image) and every browser read: lossy at QUALITY
# (0-100), or lossless where that is smaller (the flat buttons and panels).
# The alpha is kept lossless unless ALPHA_QUALITY (0-99) is given: then its
# levels are quantised too (the figures' soft outlines have no need of all 256).
# cwebp gives the same bytes for the same input.
# save_picture SOURCE NAME QUALITY [ALPHA_QUALITY]
save_picture() {
  local src=$1 name=$2 quality=$3 alpha=${4:-100}
  if ! command -v cwebp >/dev/null 2>&1; then
    echo "make-pictures: cwebp is missing; run scripts/install-deps.sh (webp)" >&2
    exit 1
  fi
  cwebp -quiet -metadata none -m 6 -q "$quality" -alpha_q "$alpha" -alpha_filter best \
    -o "$TMP/$name.lossy.webp" "$src"
  cwebp -quiet -metadata none -lossless -z 9 -o "$TMP/$name.lossless.webp" "$src"
  if [ "$(stat -c %s "$TMP/$name.lossless.webp")" -lt "$(stat -c %s "$TMP/$name.lossy.webp")" ]; then
    mv "$TMP/$name.lossless.webp" "$OUT/$name.webp"
  else
    mv "$TMP/$name.lossy.webp" "$OUT/$name.webp"
  fi
  rm -f "$TMP/$name.lossless.webp" "$TMP/$name.lossy.webp"
  rm -f "$OUT/$name.png" # the format before
  echo "  $name.webp"
}

# drawn NAME: a picture to build another from (the advert frames, the event
# stills): its drawing from this run when there is one, so it is not
# compressed twice, else its saved file.
drawn() {
  local f
  for f in "$TMP/$1.out.png" "$TMP/${1}_normal.png" "$TMP/$1.face.png"; do
    if [ -f "$f" ]; then
      echo "$f"
      return
    fi
  done
  echo "$OUT/$1.webp"
}

# Scenes are drawn on a 1080 x 1920 sheet and stored at three fifths of that:
# the washes have no detail a larger file would keep, and the screen scales
# them to the canvas.
SCENE_SIZE=648x1152

# The WebP qualities, chosen by comparing each picture with its drawing (PSNR
# over a mid colour, and crops side by side at twice the size) and screenshots
# of the tour in the window: the soft washes of the scenes keep 36-40 dB even
# at a low quality, the event stills and the advert frames (figures in them) a
# little more, the figures more again. Icons, buttons, panels and the logo keep
# their higher qualities for the colours. The alpha of all but the scenes is
# quantised to half its levels, which the soft outlines do not show.
SCENE_QUALITY=30
STILL_QUALITY=38
FIGURE_QUALITY=50
ALPHA_QUALITY=50

# Paper: a faint warm grain over the whole picture, then save (at QUALITY,
# SCENE_QUALITY unless given).
# finish_background NAME [QUALITY]
finish_background() {
  local name=$1 quality=${2:-$SCENE_QUALITY}
  # one thread: ImageMagick's resampling is then the same from run to run
  MAGICK_THREAD_LIMIT=1 convert "$CANVAS" \( "$TMP/tex_${W}x${H}.miff" +level 38%,62% \) \
    -compose softlight -composite -alpha off -filter Lanczos -resize "$SCENE_SIZE" -depth 8 \
    "$TMP/$name.out.png"
  save_picture "$TMP/$name.out.png" "$name" "$quality"
}

# Time of day over a scene drawn in daylight. tint SOURCE OPACITY multiplies the
# canvas by SOURCE (a colour xc:... or a gradient:...) at OPACITY (0..1).
tint() {
  convert "$CANVAS" -size "${W}x${H}" "$1" \
    \( -clone 0 -clone 1 -compose multiply -composite \) -delete 1 \
    -compose blend -define "compose:args=$(awk -v o="$2" 'BEGIN{printf "%d", o * 100}')" -composite "$CANVAS"
}

# Lights (lamp windows, lanterns) collect their shapes in LIGHTS while a scene is
# drawn, so that after a tint for dusk or night they can be lit again.
LIGHTS=""
relight() {
  [ -n "$LIGHTS" ] || return 0
  glow "$GOLD" "${1:-0.9}" 26 "$LIGHTS"
  glow '#F39A55' 0.8 3 "$LIGHTS"
}

# rain SEED COUNT: slanting streaks of rain and a low mist
rain() {
  seed_pattern rain "$@"
  local n=$2 s="" i x y l
  for ((i = 0; i < n; i++)); do
    x=$((RANDOM % (W + 200) - 100))
    y=$((RANDOM % H))
    l=$((50 + RANDOM % 90))
    s+="line $x,$y $((x - l / 5)),$((y + l)) "
  done
  convert "$CANVAS" \( -size "${W}x${H}" xc:none -stroke '#EEF3F8' -strokewidth 2 -fill none -draw "$s" \
    -blur 0x1.1 -channel A -evaluate multiply 0.45 +channel \) -compose over -composite "$CANVAS"
  glow '#DDE3EA' 0.35 60 "rectangle -40,$((H * 62 / 100)) $((W + 40)),$((H * 80 / 100))"
}

# sky_night X Y: stars above the scene's skyline and a moon with its halo
sky_night() {
  local mx=$1 my=$2
  RANDOM=$((mx + my)) PATTERN_SEED=$((mx + my))
  glow "$CREAM" 0.85 1 "$(stars 90 0 0 1080 "${3:-700}")"
  glow "$CREAM" 0.5 50 "circle $mx,$my $mx,$((my - 200))"
  wash "$CREAM" 0.95 "circle $mx,$my $mx,$((my - 95))" 3 12
  wash "$CREAM_DEEP" 0.4 "circle $((mx - 30)),$((my - 20)) $((mx - 30)),$my circle $((mx + 30)),$((my + 30)) $((mx + 30)),$((my + 44))" 3 6
}

# time_of_day TIME SKYLINE_Y: evening, night or rain light over a scene drawn by
# day; the moon and stars keep above SKYLINE_Y.
time_of_day() {
  local t=$1 sky=${2:-700}
  case "$t" in
    day) ;;
    dusk)
      tint "gradient:#8D79B8-#F6B98C" 0.75
      glow '#F6A46A' 0.55 90 "ellipse 540,$((sky + 200)) 700,260 0,360"
      relight 0.7
      ;;
    night)
      tint "gradient:#2E3566-#59628F" 0.92
      sky_night 820 300 "$sky"
      relight 0.95
      ;;
    rain)
      tint "gradient:#7F8CA3-#B7C0CB" 0.8
      rain "$PICTURE" 260
      relight 0.5
      ;;
    *)
      echo "make-pictures: unknown time of day '$t'" >&2
      exit 1
      ;;
  esac
}

# A figure: a soft ink outline around its silhouette, then save with transparency.
# finish_figure NAME [OUTLINE] [FILE]: FILE (default OUT/NAME.webp)
finish_figure() {
  local name=$1 outline=${2:-$INK} file=${3:-}
  convert "$CANVAS" \
    \( +clone -alpha extract -threshold 12% -morphology dilate disk:3 -blur 0x1 -write mpr:o +delete \
    -size "${W}x${H}" xc:"$outline" mpr:o -alpha off -compose copyopacity -composite \
    -channel A -evaluate multiply 0.85 +channel \) \
    -compose dst_over -composite -depth 8 "${file:-$TMP/$name.out.png}"
  [ -n "$file" ] || save_picture "$TMP/$name.out.png" "$name" "$FIGURE_QUALITY" "$ALPHA_QUALITY"
}

# ---------------------------------------------------------------------------
# Shared motifs (1080 x 1920 coordinates unless scaled by the caller).

# torii CX BASE_Y SCALE(percent) COLOUR: a gate drawn as wash layers
torii() {
  local cx=$1 by=$2 s=$3 col=${4:-$VERMILION}
  local p="push graphic-context translate $cx,$by scale $s,$s"
  # lacquered wood: opaque even on a scene, so nothing behind shows through
  local SOLID=1
  # pillars
  wash "$col" 0.97 "$p polygon -175,0 -140,0 -148,-640 -167,-640 polygon 140,0 175,0 167,-640 148,-640 pop graphic-context" 3
  # nuki (lower beam) and gakuzuka (centre post)
  wash "$col" 0.97 "$p rectangle -230,-520 230,-488 rectangle -16,-600 16,-520 pop graphic-context" 3
  # kasagi: the upswept top beam, with a dark cap
  wash "$col" 0.97 "$p path 'M -300,-650 Q 0,-620 300,-650 L 285,-612 Q 0,-592 -285,-612 Z' pop graphic-context" 3
  wash "$INK" 0.92 "$p path 'M -318,-676 Q 0,-640 318,-676 L 300,-648 Q 0,-620 -300,-648 Z' pop graphic-context" 3
  # kamebara: stone bases
  wash "$INK" 0.7 "$p rectangle -182,-40 -133,0 rectangle 133,-40 182,0 pop graphic-context" 2
}

# shide X Y SIZE: a folded paper streamer hanging from X,Y, stepping down in
# three folds; SIZE is the width of one fold
shide() {
  local x=$1 y=$2 w=$3 h=$(($3 * 14 / 10))
  echo "polygon $x,$y $((x + w)),$y $((x + w)),$((y + h)) $((x + w * 3 / 2)),$((y + h)) \
    $((x + w * 3 / 2)),$((y + 2 * h)) $((x + 2 * w)),$((y + 2 * h)) $((x + 2 * w)),$((y + 3 * h)) \
    $((x + w)),$((y + 3 * h)) $((x + w)),$((y + 2 * h)) $((x + w / 2)),$((y + 2 * h)) \
    $((x + w / 2)),$((y + h)) $x,$((y + h)) "
}

# lantern CX BASE_Y SCALE: a stone toro
lantern() {
  local cx=$1 by=$2 s=$3
  local p="push graphic-context translate $cx,$by scale $s,$s"
  wash "$STONE" 0.95 "$p rectangle -45,-20 45,0 rectangle -16,-170 16,-20 rectangle -48,-200 48,-170 \
    rectangle -34,-290 34,-200 path 'M -80,-290 L 80,-290 L 30,-340 L -30,-340 Z' \
    circle 0,-355 0,-340 pop graphic-context" 3 5
  wash "$GOLD" 0.85 "$p rectangle -18,-270 18,-220 pop graphic-context" 1 3
  LIGHTS+="$(awk -v x="$cx" -v y="$by" -v s="$s" 'BEGIN{printf "rectangle %d,%d %d,%d ", x - 18*s, y - 270*s, x + 18*s, y - 220*s}')"
}

# sakura_tree TRUNK_X BASE_Y SCALE: trunk and blossom cloud
sakura_tree() {
  local tx=$1 by=$2 s=$3 seed=$4
  RANDOM=$seed PATTERN_SEED=$seed
  local p="push graphic-context translate $tx,$by scale $s,$s"
  wash "$WOOD_DEEP" 0.9 "$p path 'M -30,0 C -20,-200 -40,-380 -10,-520 L 20,-520 C 0,-380 30,-200 40,0 Z' \
    path 'M -10,-380 C -80,-450 -160,-480 -240,-520 L -230,-540 C -150,-500 -70,-480 0,-420 Z' \
    path 'M 10,-450 C 80,-520 150,-560 230,-580 L 235,-560 C 160,-540 90,-500 20,-420 Z' pop graphic-context" 3
  wash "$SAKURA" 0.6 "$p $(cluster 26 0 -600 260 140 40 95) pop graphic-context" 8 10
  wash "$SAKURA_PALE" 0.55 "$p $(cluster 22 0 -640 240 120 30 80) pop graphic-context" 8 10
  wash "$SAKURA_DEEP" 0.35 "$p $(cluster 16 0 -560 250 120 25 60) pop graphic-context" 8 10
}

# ---------------------------------------------------------------------------
# Backgrounds, 1080 x 1920

# The shrine's yard seen through the gate, by day, at dusk, at night or in rain.
shrine_scene() {
  local t=$1 name=$2
  start_canvas 1080 1920 "gradient:#CFE3E6-$CREAM"
  # far hills
  wash "$INDIGO_SOFT" 0.25 "path 'M 0,1000 C 200,880 380,930 540,860 C 700,800 880,900 1080,840 L 1080,1200 L 0,1200 Z'" 8 14
  wash "$INDIGO_SOFT" 0.22 "path 'M 0,1080 C 240,980 420,1040 620,990 C 820,950 960,1010 1080,990 L 1080,1250 L 0,1250 Z'" 8 14
  # ground
  wash "$CREAM_DEEP" 0.95 "rectangle 0,1150 1080,1920" 4 12
  # haiden roof beyond the gate
  wash "$WOOD_DEEP" 0.8 "path 'M 330,1010 Q 540,930 750,1010 L 720,1040 L 360,1040 Z' rectangle 380,1040 700,1150" 4
  wash "$VERMILION_DEEP" 0.7 "rectangle 400,1050 420,1150 rectangle 660,1050 680,1150 rectangle 530,1050 550,1150" 2
  if [ "$t" != day ]; then LIGHTS+="rectangle 430,1070 520,1140 rectangle 560,1070 650,1140 "; fi
  # stone path
  wash "$STONE" 0.85 "polygon 470,1150 610,1150 900,1920 180,1920" 4 10
  wash "$STONE_DEEP" 0.3 "polygon 520,1150 560,1150 600,1920 480,1920" 4 10
  if [ "$t" = rain ]; then
    # puddles on the path hold the grey light
    wash '#DCE3EA' 0.55 "ellipse 470,1600 120,26 0,360 ellipse 640,1760 150,30 0,360 ellipse 560,1420 80,16 0,360" 3 8
  fi
  torii 540 1190 0.95
  lantern 250 1390 0.8
  lantern 830 1390 0.8
  sakura_tree 60 1350 1.3 5
  sakura_tree 1040 1300 1.2 9
  RANDOM=21 PATTERN_SEED=21
  wash "$SAKURA" 0.8 "$(petals 45 0 200 1080 1900 11)" 2 3
  [ "$t" = day ] || time_of_day "$t" 520
  finish_background "$name"
}
bg_shrine() { shrine_scene day bg_shrine; }
bg_shrine_dusk() { shrine_scene dusk bg_shrine_dusk; }
bg_shrine_night() { shrine_scene night bg_shrine_night; }
bg_shrine_rain() { shrine_scene rain bg_shrine_rain; }

# shops on one side of a street seen in perspective; SIDE is 1 (left) or -1 (right).
# SHUT lists, shop by shop from the front, 1 for a shop whose shutter is down.
town_row() {
  local side=$1 shut=(${2:-0 0 0 0 0}) xs=(0 190 320 405 460 500) i x0 x1 t0 t1 b0 b1 X0 X1 th
  local roofs="" walls="" lat="" doors="" lamps="" shutters="" ribs=""
  for ((i = 0; i < 5; i++)); do
    x0=${xs[i]}
    x1=${xs[i + 1]}
    t0=$((420 + 114 * x0 / 100))
    t1=$((420 + 114 * x1 / 100))
    b0=$((1750 - 130 * x0 / 100))
    b1=$((1750 - 130 * x1 / 100))
    if ((side == 1)); then X0=$x0 X1=$x1; else X0=$((1080 - x0)) X1=$((1080 - x1)); fi
    th=$(((b0 - t0) / 9))
    walls+="polygon $X0,$t0 $X1,$t1 $X1,$b1 $X0,$b0 "
    roofs+="polygon $((X0 - side * 30)),$((t0 - th)) $X1,$((t1 - th * (b1 - t1) / (b0 - t0))) $X1,$((t1 + th / 3)) $((X0 - side * 30)),$((t0 + th / 2)) "
    # second eave at the height of the first floor
    local m0=$((t0 + (b0 - t0) * 45 / 100)) m1=$((t1 + (b1 - t1) * 45 / 100))
    roofs+="polygon $((X0 - side * 20)),$((m0 - th / 2)) $X1,$((m1 - th / 2 * (b1 - t1) / (b0 - t0))) $X1,$m1 $((X0 - side * 20)),$((m0 + th / 3)) "
    # lattice slats on the upper floor, a noren curtain at the door below
    local k
    for ((k = 1; k < 6; k++)); do
      local lx=$((X0 + (X1 - X0) * k / 6)) lt=$((t0 + (t1 - t0) * k / 6)) lm=$((m0 + (m1 - m0) * k / 6))
      lat+="line $lx,$((lt + th / 2)) $lx,$((lm - th / 2)) "
    done
    if [ "${shut[i]}" = 1 ]; then
      # a rolling shutter over the whole shop front, ribbed and a little rusty
      local s0=$((m0 + th / 2)) s1=$((m1 + th / 2 * (b1 - t1) / (b0 - t0)))
      shutters+="polygon $X0,$s0 $X1,$s1 $X1,$b1 $X0,$b0 "
      for ((k = 1; k < 12; k++)); do
        ribs+="line $X0,$((s0 + (b0 - s0) * k / 12)) $X1,$((s1 + (b1 - s1) * k / 12)) "
      done
      continue
    fi
    local d0=$((X0 + (X1 - X0) * 25 / 100)) d1=$((X0 + (X1 - X0) * 70 / 100))
    local dt0=$((m0 + (b0 - m0) * 18 / 100 + (m1 - m0) * 25 / 100)) dt1=$((m0 + (b0 - m0) * 18 / 100 + (m1 - m0) * 70 / 100))
    local db0=$((dt0 + (b0 - m0) * 35 / 100)) db1=$((dt1 + (b1 - m1) * 35 / 100))
    doors+="polygon $d0,$dt0 $d1,$dt1 $d1,$db1 $d0,$db0 "
    lamps+="ellipse $((X0 + (X1 - X0) / 8)),$((m0 + th)) $((th / 3 + 4)),$((th / 2 + 6)) 0,360 "
  done
  wash "$CREAM_DEEP" 0.95 "$walls" 3 8
  wash "$WOOD" 0.55 "$walls" 3 14
  INK_OPTS="-stroke $WOOD_DEEP -strokewidth 5 -fill none" ink "$lat"
  INK_OPTS=""
  [ -z "$doors" ] || wash "$INDIGO" 0.85 "$doors" 3 6
  if [ -n "$shutters" ]; then
    wash "#A8A9A6" 0.97 "$shutters" 2 8
    wash "#B9876A" 0.25 "$shutters" 6 16
    INK_OPTS="-stroke #6E706E -strokewidth 3 -fill none" ink "$ribs"
    INK_OPTS=""
  fi
  wash "$INK" 0.9 "$roofs" 3 6
  if [ -n "$lamps" ]; then
    [ "${STREET_LIT:-1}" = 1 ] && glow "$GOLD" 0.8 16 "$lamps"
    wash "$VERMILION" 0.95 "$lamps" 2 4
    LIGHTS+="$lamps"
  fi
}

# The shopping street. street_scene TIME LANTERNS NAME: LANTERNS 1 strings the
# festival lanterns across it and opens the shops; 0 shows it as the town has
# let it go, half the shutters down.
street_scene() {
  local t=$1 lanterns=$2 name=$3
  if ((lanterns)); then
    start_canvas 1080 1920 "gradient:#E9A9A4-$CREAM"
    wash "$SAKURA_PALE" 0.5 "ellipse 540,980 700,260 0,360" 10 20
  else
    start_canvas 1080 1920 "gradient:#C9DDE4-$CREAM"
  fi
  # pagoda at the far end of the street
  local pg="" y w i
  for ((i = 0; i < 5; i++)); do
    y=$((1040 - i * 55))
    w=$((95 - i * 12))
    pg+="polygon $((540 - w)),$y $((540 + w)),$y $((540 + w / 2)),$((y - 22)) $((540 - w / 2)),$((y - 22)) rectangle $((540 - w / 2)),$((y - 55)) $((540 + w / 2)),$((y - 20)) "
  done
  pg+="rectangle 536,700 544,770"
  wash "$INDIGO_SOFT" 0.55 "$pg" 2 6
  wash "$INDIGO_SOFT" 0.3 "path 'M -20,1060 C 200,990 400,1040 540,1020 C 700,1000 880,1050 1100,990 L 1100,1120 L -20,1120 Z'" 6 12
  # street
  wash "$STONE_DEEP" 0.9 "rectangle -20,1100 1100,1960" 4 10
  wash "$STONE" 0.95 "polygon 470,1100 610,1100 1200,1960 -120,1960" 4 10
  wash "$STONE_DEEP" 0.25 "polygon 470,1100 610,1100 760,1960 320,1960" 4 10
  if ((lanterns)); then
    town_row 1
    town_row -1
  else
    STREET_LIT=0 town_row 1 "1 0 1 1 0"
    STREET_LIT=0 town_row -1 "0 1 1 0 1"
    # a faded poster on the first shutter, and the litter of a quiet street
    wash "$CREAM" 0.9 "polygon 60,1230 150,1222 150,1350 60,1360" 2 4
    wash "$SAKURA_DEEP" 0.45 "polygon 70,1245 140,1240 140,1300 70,1306" 2 4
  fi
  if ((lanterns)); then
    # string of lanterns across the street
    local lan=""
    for ((i = 0; i < 7; i++)); do
      local x=$((150 + i * 130)) yy=$((560 + (i - 3) * (i - 3) * -8 + 72))
      lan+="ellipse $x,$yy 26,34 0,360 "
    done
    INK_OPTS="-stroke $INK -strokewidth 4 -fill none" ink "$(open_path "M 0,560 Q 540,720 1080,560")"
    INK_OPTS=""
    glow "$GOLD" 0.9 22 "$lan"
    wash "$VERMILION" 0.95 "$lan" 2 4
    LIGHTS+="$lan"
    RANDOM=31 PATTERN_SEED=31
    wash "$SAKURA" 0.75 "$(petals 30 0 300 1080 1900 10)" 2 3
  fi
  [ "$t" = day ] || time_of_day "$t" 640
  finish_background "$name"
}
bg_town() { street_scene day 1 bg_town; }
bg_town_night() { street_scene night 1 bg_town_night; }
bg_street() { street_scene day 0 bg_street; }
bg_street_dusk() { street_scene dusk 0 bg_street_dusk; }
bg_street_rain() { street_scene rain 0 bg_street_rain; }

# The wood below the shrine; forest_scene HUT NAME: HUT 1 puts the fireworks
# maker's workshop in the clearing.
forest_scene() {
  local hut=$1 name=$2
  start_canvas 1080 1920 "gradient:#E5EBD2-#B9CFA8"
  RANDOM=41 PATTERN_SEED=41
  local i x w far="" mid="" near=""
  for ((i = 0; i < 12; i++)); do
    x=$((RANDOM % 1080))
    w=$((10 + RANDOM % 10))
    far+="polygon $((x - w)),1370 $((x + w)),1370 $((x + w / 2)),-10 $((x - w / 2)),-10 "
  done
  for ((i = 0; i < 7; i++)); do
    x=$((RANDOM % 1080))
    w=$((26 + RANDOM % 14))
    local base=$((1400 + RANDOM % 120))
    mid+="polygon $((x - w)),$base $((x + w)),$base $((x + w * 2 / 3)),-10 $((x - w * 2 / 3)),-10 "
  done
  wash "$LEAF" 0.35 "$(cluster 30 540 250 600 300 80 180)" 10 16
  wash "$WOOD" 0.35 "$far" 3 8
  wash "$LEAF_DEEP" 0.35 "$(cluster 24 540 120 620 220 90 200)" 10 16
  # ground and the path
  wash "$LEAF" 0.8 "path 'M -20,1380 C 300,1330 700,1350 1100,1320 L 1100,1960 L -20,1960 Z'" 8 14
  wash "$CREAM_DEEP" 0.9 "path 'M 500,1360 C 470,1480 640,1560 560,1700 C 500,1800 380,1860 300,1960 L 780,1960 C 800,1860 760,1760 700,1690 C 640,1580 560,1480 560,1360 Z'" 5 10
  wash "$WOOD" 0.7 "$mid" 3 8
  if ((hut)); then
    # the workshop: a board shack with a tin roof, a stove pipe, barrels and a
    # rack of paper-wrapped shells drying in the sun
    wash "$WOOD" 0.97 "rectangle 560,1120 960,1420" 3 8
    INK_OPTS="-stroke $WOOD_DEEP -strokewidth 4 -fill none" ink "$(for x in 610 660 710 760 810 860 910; do echo -n "line $x,1125 $x,1415 "; done)"
    INK_OPTS=""
    wash "#9C9E9A" 0.97 "polygon 530,1130 990,1130 940,1040 580,1040" 3 6
    INK_OPTS="-stroke #6E706E -strokewidth 3 -fill none" ink "$(for x in 600 650 700 750 800 850 900 950; do echo -n "line $x,1042 $((x - 10)),1128 "; done)"
    INK_OPTS=""
    wash "$INK" 0.8 "rectangle 880,960 904,1050" 2 3
    wash "$INDIGO" 0.9 "rectangle 640,1230 740,1420" 2 5
    wash "$CREAM" 0.95 "rectangle 790,1200 910,1290" 2 4
    INK_OPTS="-stroke $WOOD_DEEP -strokewidth 4 -fill none" ink "line 850,1200 850,1290 line 790,1245 910,1245"
    INK_OPTS=""
    wash "$WOOD_DEEP" 0.95 "rectangle 980,1330 1050,1430 rectangle 500,1350 560,1430" 2 5
    wash "$CREAM_DEEP" 0.97 "rectangle 300,1300 520,1312 rectangle 312,1312 322,1420 rectangle 498,1312 508,1420" 2 4
    wash "$CREAM" 1 "circle 345,1340 345,1318 circle 410,1340 410,1318 circle 475,1340 475,1318" 2 5
    wash "$VERMILION" 0.8 "rectangle 335,1316 355,1324 rectangle 400,1316 420,1324 rectangle 465,1316 485,1324" 1 2
    LIGHTS+="rectangle 790,1200 910,1290 "
  fi
  # the great cedar with its sacred rope
  near="polygon -20,1960 260,1960 220,1500 200,-10 40,-10 20,1500"
  wash "$WOOD_DEEP" 0.92 "$near" 4 12
  wash "$WOOD" 0.45 "polygon 60,1960 150,1960 140,-10 90,-10" 4 12
  wash "$CREAM" 0.95 "path 'M 0,1010 Q 120,1060 240,1000 L 240,1030 Q 120,1090 0,1040 Z'" 2 5
  INK_OPTS="-fill $CREAM -stroke none" ink "$(shide 50 1056 20) $(shide 150 1062 20)"
  INK_OPTS=""
  wash "$LEAF_DEEP" 0.75 "polygon 900,1960 1100,1960 1100,-10 980,-10 960,1500" 4 12
  wash "$LEAF_DEEP" 0.55 "$(cluster 18 540 -40 700 140 100 220)" 10 16
  # ferns
  wash "$LEAF_DEEP" 0.6 "$(cluster 14 320 1500 120 40 20 45) $(cluster 14 860 1560 140 50 20 50)" 6 8
  # shafts of light
  glow "$CREAM" 0.35 30 "polygon 380,0 520,0 900,1600 640,1600 polygon 640,0 700,0 1060,1300 940,1300"
  RANDOM=43 PATTERN_SEED=43
  glow "$GOLD" 0.9 4 "$(stars 24 100 600 1000 1500)"
  finish_background "$name"
}
bg_forest() { forest_scene 0 bg_forest; }
bg_workshop() { forest_scene 1 bg_workshop; }

# A tatami room at grandmother's house: room_scene day is the sitting room with
# its low table; room_scene night is the heroine's room, a futon laid out and
# moonlight in the round window.
room_scene() {
  local t=$1 name=$2
  start_canvas 1080 1920 "xc:$CREAM"
  # back wall: plaster and wooden posts
  wash "$CREAM_DEEP" 0.9 "rectangle -20,-20 1100,1260" 4 16
  wash "$WOOD" 0.95 "rectangle -20,140 1100,185 rectangle -20,1215 1100,1265 rectangle 420,140 460,1265" 2 5
  # tokonoma alcove with a hanging scroll of a plum branch
  wash "$WOOD_DEEP" 0.35 "rectangle 0,185 420,1215" 3 12
  wash "$WOOD" 0.95 "rectangle 0,1120 420,1215" 2 5
  wash "$CREAM" 0.97 "rectangle 140,300 290,930" 2 5
  wash "$INDIGO" 0.9 "rectangle 130,280 300,300 rectangle 130,930 300,950" 2 3
  INK_OPTS="-stroke $INK -strokewidth 6 -fill none" ink "$(open_path "M 170,860 C 200,760 190,640 250,560") $(open_path "M 210,700 C 240,680 260,660 270,630")"
  INK_OPTS="-fill $VERMILION -stroke none" ink "$(cluster 9 225 640 50 90 8 12)"
  INK_OPTS=""
  # vase on the alcove floor
  wash "$INDIGO_SOFT" 0.9 "path 'M 190,1120 C 160,1060 170,1010 200,990 L 200,960 L 240,960 L 240,990 C 270,1010 280,1060 250,1120 Z'" 2 6
  # shoji with a round window onto the garden
  wash "$CREAM" 0.95 "rectangle 460,185 1100,1215" 2 8
  INK_OPTS="-stroke $WOOD -strokewidth 4 -fill none" ink "$(for x in 620 780 940; do echo -n "line $x,185 $x,1215 "; done; for y in 330 480 630 780 930 1080; do echo -n "line 460,$y 1080,$y "; done)"
  INK_OPTS=""
  wash "#C9DCD9" 1 "circle 770,600 770,350" 2 6
  wash "$SAKURA" 0.7 "$(RANDOM=51 PATTERN_SEED=51; cluster 16 860 480 120 120 25 55)" 6 8
  wash "$WOOD_DEEP" 0.9 "path 'M 1000,380 C 900,440 820,500 700,520 L 700,535 C 830,520 910,470 1010,400 Z'" 2 4
  wash "$SAKURA_DEEP" 0.5 "$(RANDOM=52 PATTERN_SEED=52; cluster 10 790 520 110 60 15 30)" 6 8
  INK_OPTS="-stroke $WOOD_DEEP -strokewidth 18 -fill none" ink "circle 770,600 770,350"
  INK_OPTS=""
  # tatami floor in perspective
  wash "#CFC48C" 1 "polygon -20,1265 1100,1265 1100,1960 -20,1960" 4 14
  wash "$LEAF_DEEP" 0.8 "polygon 180,1265 200,1265 40,1960 0,1960 polygon 880,1265 900,1265 1080,1960 1040,1960 polygon -20,1540 1100,1540 1100,1565 -20,1565" 2 4
  if [ "$t" = night ]; then
    # the window looks out on the night; a futon, a paper lamp and a phone
    wash "$INDIGO" 0.97 "circle 770,600 770,352" 2 6
    wash "$CREAM" 0.97 "circle 860,500 860,460" 2 6
    INK_OPTS="-stroke $WOOD_DEEP -strokewidth 18 -fill none" ink "circle 770,600 770,350"
    INK_OPTS=""
    wash "$WOOD_DEEP" 0.35 "ellipse 600,1760 420,70 0,360" 8 12
    wash "$CREAM" 0.98 "polygon 250,1560 950,1560 1040,1960 160,1960" 3 10
    wash "$INDIGO_SOFT" 0.95 "polygon 215,1700 985,1700 1040,1960 160,1960" 3 10
    wash '#FFFFFF' 0.97 "polygon 300,1580 560,1580 570,1660 290,1660" 2 6
    wash "$SAKURA_DEEP" 0.6 "$(RANDOM=53 PATTERN_SEED=53; cluster 12 600 1830 380 90 14 26)" 3 5
    wash "$WOOD" 0.97 "rectangle 60,1380 170,1560" 2 5
    wash "$CREAM" 0.97 "rectangle 75,1395 155,1530" 2 5
    LIGHTS="rectangle 75,1395 155,1530 "
    wash "$INK" 0.95 "roundrectangle 700,1610 760,1720 8,8" 1 3
    tint "gradient:#3A4275-#4F5888" 0.9
    glow "#8FA3D6" 0.25 40 "circle 770,600 770,350"
    glow "$CREAM" 0.8 24 "circle 860,500 860,460"
    relight 0.9
    glow "#BFD8FF" 0.7 10 "roundrectangle 706,1618 754,1712 6,6"
    finish_background "$name"
    return 0
  fi
  # low table and a cushion
  wash "$WOOD_DEEP" 0.35 "ellipse 560,1720 330,60 0,360" 8 12
  wash "$WOOD" 0.97 "polygon 260,1560 860,1560 900,1640 220,1640 rectangle 250,1640 300,1740 rectangle 820,1640 870,1740" 2 6
  wash "$WOOD_DEEP" 0.9 "rectangle 220,1640 900,1665" 2 3
  wash "$VERMILION" 0.95 "polygon 300,1800 780,1800 840,1960 240,1960" 3 10
  wash "$CREAM" 0.8 "polygon 350,1815 730,1815 770,1960 310,1960" 3 10
  wash "$VERMILION" 0.6 "polygon 380,1830 700,1830 740,1960 340,1960" 3 10
  # teacups
  wash "$CREAM" 0.97 "rectangle 440,1520 500,1575 rectangle 620,1520 680,1575" 1 3
  wash "$LEAF" 0.8 "rectangle 445,1525 495,1535 rectangle 625,1525 675,1535" 1 2
  finish_background "$name"
}
bg_room() { room_scene day bg_room; }
bg_room_night() { room_scene night bg_room_night; }

bg_night() {
  start_canvas 1080 1920 "gradient:$INDIGO_DEEP-$INDIGO_SOFT"
  glow "$SAKURA_PALE" 0.18 20 "ellipse 540,1300 900,300 0,360"
  RANDOM=61 PATTERN_SEED=61
  glow "$CREAM" 0.9 1 "$(stars 140 0 0 1080 1150)"
  glow "$CREAM" 0.6 60 "circle 760,420 760,170"
  wash "$CREAM" 0.98 "circle 760,420 760,280" 3 12
  wash "$CREAM_DEEP" 0.4 "circle 720,390 720,420 circle 800,460 800,476 circle 770,370 770,382" 3 6
  # hills, the shrine and its gate in silhouette
  wash "$INDIGO" 0.9 "path 'M -20,1080 C 200,990 400,1040 560,980 C 720,920 900,1020 1100,960 L 1100,1960 L -20,1960 Z'" 6 14
  wash "$INDIGO_DEEP" 0.95 "path 'M 420,1000 Q 700,860 980,1000 L 930,1040 L 470,1040 Z' rectangle 500,1040 900,1240" 3 8
  wash "$GOLD" 0.75 "rectangle 560,1100 630,1200 rectangle 770,1100 840,1200" 2 3
  glow "$GOLD" 0.55 24 "rectangle 560,1100 630,1200 rectangle 770,1100 840,1200"
  wash "$INDIGO_DEEP" 0.9 "rectangle -20,1240 1100,1960" 4 14
  wash "$INDIGO_SOFT" 0.4 "polygon 640,1240 760,1240 1060,1960 260,1960" 4 12
  local p="push graphic-context translate 250,1560 scale 0.95,0.95"
  wash "$VERMILION_DEEP" 0.9 "$p polygon -175,0 -140,0 -148,-640 -167,-640 polygon 140,0 175,0 167,-640 148,-640 rectangle -230,-520 230,-488 rectangle -16,-600 16,-520 path 'M -318,-676 Q 0,-640 318,-676 L 285,-612 Q 0,-592 -285,-612 Z' pop graphic-context" 3
  wash "$INDIGO_DEEP" 0.8 "$p path 'M -318,-676 Q 0,-640 318,-676 L 300,-648 Q 0,-620 -300,-648 Z' pop graphic-context" 3
  STONE="$INDIGO_SOFT" lantern 900 1640 0.9
  glow "$GOLD" 0.8 20 "rectangle 884,1397 916,1442"
  RANDOM=64 PATTERN_SEED=64
  wash "$INDIGO" 0.9 "path 'M 1100,1960 C 1080,1700 1040,1500 1000,1300 L 1040,1300 C 1080,1500 1100,1700 1100,1700 Z'" 2 4
  wash "$SAKURA_DEEP" 0.55 "$(cluster 20 1060 1220 200 140 30 70)" 6 8
  wash "$SAKURA" 0.5 "$(cluster 14 1070 1180 180 120 25 55)" 6 8
  # fireflies
  RANDOM=62 PATTERN_SEED=62
  glow "$GOLD" 1 6 "$(stars 30 0 1200 1080 1900)"
  glow "$GOLD" 1 1 "$(RANDOM=62 PATTERN_SEED=62; stars 30 0 1200 1080 1900)"
  RANDOM=63 PATTERN_SEED=63
  wash "$SAKURA" 0.45 "$(petals 20 0 200 1080 1900 9)" 2 3
  finish_background bg_night
}

# paper lanterns on a cord; Y0 is the cord's height at the edges, SAG its drop in the middle
lantern_string() {
  local y0=$1 sag=$2 n=$3 i s="" x y
  INK_OPTS="-stroke $INK -strokewidth 3 -fill none" ink "$(open_path "M -10,$y0 Q 540,$((y0 + 2 * sag)) 1090,$y0")"
  INK_OPTS=""
  for ((i = 0; i < n; i++)); do
    x=$((60 + i * 960 / (n - 1)))
    y=$((y0 + sag * 4 * x * (1080 - x) / (1080 * 1080) + 40))
    s+="ellipse $x,$y 30,40 0,360 "
  done
  glow "$GOLD" 0.9 26 "$s"
  wash "$VERMILION" 0.95 "$s" 2 4
  glow "$CREAM" 0.5 6 "$(echo "$s" | sed 's/ 30,40 / 12,22 /g')"
}

# fireworks "CX CY R COLOUR" ...: rings of sparks
fireworks() {
  local f cx cy r col k s
  for f in "$@"; do
    read -r cx cy r col <<<"$f"
    s=""
    for ((k = 0; k < 36; k++)); do
      local a=$((k * 10))
      local x y x2 y2
      x=$(awk -v c="$cx" -v r="$r" -v a="$a" 'BEGIN{printf "%d", c + r*cos(a*3.14159/180)}')
      y=$(awk -v c="$cy" -v r="$r" -v a="$a" 'BEGIN{printf "%d", c + r*sin(a*3.14159/180)}')
      x2=$(awk -v c="$cx" -v r="$r" -v a="$a" 'BEGIN{printf "%d", c + 0.55*r*cos(a*3.14159/180)}')
      y2=$(awk -v c="$cy" -v r="$r" -v a="$a" 'BEGIN{printf "%d", c + 0.55*r*sin(a*3.14159/180)}')
      s+="circle $x,$y $((x + 5)),$y circle $x2,$y2 $((x2 + 3)),$y2 "
    done
    glow "$col" 1 8 "$s"
    glow "$col" 1 1 "$s"
  done
}

# The festival on the approach: festival_scene night (fireworks) or dusk (the
# lanterns just lit under an evening sky).
festival_scene() {
  local t=$1 name=$2
  if [ "$t" = dusk ]; then
    start_canvas 1080 1920 "gradient:#4E467E-#F2A477"
    glow '#F6A46A' 0.6 90 "ellipse 540,1000 800,260 0,360"
    RANDOM=70 PATTERN_SEED=70
    glow "$CREAM" 0.6 1 "$(stars 20 0 0 1080 400)"
  else
    start_canvas 1080 1920 "gradient:$INDIGO_DEEP-#6B4A78"
    RANDOM=71 PATTERN_SEED=71
    glow "$CREAM" 0.7 1 "$(stars 60 0 0 1080 700)"
    fireworks "300 380 170 $GOLD" "780 300 210 $SAKURA" "640 640 120 $CREAM"
  fi
  # hills and a shrine roof far behind
  wash "$INDIGO" 0.9 "path 'M -20,1050 C 250,980 420,1030 600,990 C 800,950 950,1010 1100,980 L 1100,1960 L -20,1960 Z'" 6 14
  wash "$INDIGO_DEEP" 0.9 "path 'M 380,1040 Q 540,960 700,1040 L 670,1060 L 410,1060 Z' rectangle 430,1060 650,1160" 3 6
  glow "$GOLD" 0.5 40 "rectangle 0,1150 1080,1500"
  # ground of the approach
  wash "$WOOD_DEEP" 0.8 "rectangle -20,1160 1100,1960" 4 14
  wash "$STONE" 0.5 "polygon 480,1160 600,1160 900,1960 180,1960" 4 10
  # stalls with striped awnings on both sides
  local side
  for side in 0 1; do
    local x0 x1
    if ((side == 0)); then x0=-20 x1=330; else x0=750 x1=1100; fi
    wash "$WOOD" 0.95 "rectangle $x0,1300 $x1,1700" 3 8
    wash "$GOLD" 0.55 "rectangle $((x0 + 30)),1420 $((x1 - 30)),1640" 3 12
    glow "$GOLD" 0.5 30 "rectangle $((x0 + 30)),1345 $((x1 - 30)),1460"
    # wares on the counter: masks, sweets and goldfish bags
    RANDOM=$((73 + side)) PATTERN_SEED=$((73 + side))
    wash "$CREAM" 0.95 "$(cluster 5 $(((x0 + x1) / 2)) 1480 110 30 24 30)" 2 5
    wash "$SAKURA" 0.95 "$(cluster 5 $(((x0 + x1) / 2)) 1560 120 30 18 26)" 2 5
    wash "$VERMILION" 0.9 "$(cluster 4 $(((x0 + x1) / 2)) 1600 120 20 12 16)" 2 4
    wash "$WOOD_DEEP" 0.9 "rectangle $((x0 + 20)),1620 $((x1 - 20)),1660" 2 4
    local stripes="" k2
    for ((k2 = 0; k2 < 6; k2 += 2)); do
      local sx=$((x0 + k2 * (x1 - x0) / 6))
      stripes+="polygon $sx,1230 $((sx + (x1 - x0) / 6)),1230 $((sx + (x1 - x0) / 6)),1330 $sx,1330 "
    done
    wash "$CREAM" 0.97 "rectangle $x0,1230 $x1,1330" 2 5
    wash "$VERMILION" 0.95 "$stripes" 2 5
    wash "$INK" 0.8 "rectangle $x0,1330 $x1,1345" 1 2
  done
  lantern_string 420 220 8
  lantern_string 800 160 7
  RANDOM=72 PATTERN_SEED=72
  wash "$SAKURA" 0.55 "$(petals 24 0 300 1080 1900 9)" 2 3
  finish_background "$name"
}
bg_festival() { festival_scene night bg_festival; }
bg_festival_dusk() { festival_scene dusk bg_festival_dusk; }

bg_home() {
  start_canvas 1080 1920 "gradient:#F6D3D4-$CREAM"
  glow "$CREAM" 0.9 60 "circle 540,820 540,430"
  wash "$CREAM" 0.5 "circle 540,820 540,480" 10 30
  # far shrine hall behind the yard
  # distant blossom beyond the yard
  RANDOM=80 PATTERN_SEED=80
  wash "$SAKURA" 0.35 "$(cluster 30 540 1250 600 90 50 110)" 10 16
  wash "$SAKURA_PALE" 0.45 "$(cluster 20 540 1300 600 70 40 90)" 10 16
  wash "$CREAM_DEEP" 0.9 "rectangle -20,1330 1100,1400" 4 10
  # veranda: wooden floor boards and two vermilion posts
  wash "$WOOD" 0.9 "polygon -20,1380 1100,1380 1100,1960 -20,1960" 3 14
  INK_OPTS="-stroke $WOOD_DEEP -strokewidth 3 -fill none" ink "line -20,1470 1100,1470 line -20,1580 1100,1580 line -20,1720 1100,1720 line -20,1880 1100,1880"
  INK_OPTS=""
  wash "$CREAM_DEEP" 0.35 "polygon -20,1380 1100,1380 1100,1430 -20,1430" 3 6
  wash "$VERMILION" 0.95 "rectangle -20,-20 70,1400 rectangle 1010,-20 1100,1400" 3 8
  wash "$INK" 0.85 "rectangle -20,-20 1100,60" 2 4
  # a sacred rope hanging along the top with paper streamers
  wash "$CREAM_DEEP" 0.97 "path 'M -20,80 Q 540,250 1100,80 L 1100,130 Q 540,300 -20,130 Z'" 3 8
  INK_OPTS="-fill #FFFDF6 -stroke $STONE_DEEP -strokewidth 2" ink "$(shide 290 196 26) $(shide 750 196 26)"
  INK_OPTS=""
  # sakura branches in the upper corners
  wash "$WOOD_DEEP" 0.85 "path 'M 70,320 C 200,360 300,420 380,520 L 368,530 C 280,440 190,390 70,345 Z' path 'M 1010,420 C 880,450 790,500 720,600 L 734,608 C 800,520 890,475 1010,445 Z'" 2 4
  RANDOM=81 PATTERN_SEED=81
  wash "$SAKURA" 0.6 "$(cluster 14 250 420 170 90 25 55) $(cluster 14 860 500 170 90 25 55)" 6 8
  wash "$SAKURA_PALE" 0.6 "$(cluster 10 220 400 150 70 20 45) $(cluster 10 880 480 150 70 20 45)" 6 8
  RANDOM=82 PATTERN_SEED=82
  wash "$SAKURA" 0.75 "$(petals 28 80 200 1000 1900 10)" 2 3
  finish_background bg_home
}

bg_title() {
  start_canvas 1080 1920 "gradient:$INDIGO-#F0B7A8"
  # lower sky glows warm toward the horizon
  wash "$GOLD" 0.25 "rectangle -20,1000 1100,1500" 10 40
  RANDOM=91 PATTERN_SEED=91
  glow "$CREAM" 0.8 1 "$(stars 60 0 0 1080 600)"
  glow "$CREAM" 0.55 70 "circle 540,1020 540,760"
  wash "$CREAM" 0.92 "circle 540,1020 540,820" 4 14
  wash "$INDIGO_SOFT" 0.45 "path 'M -20,1300 C 200,1200 380,1260 540,1190 C 720,1130 900,1240 1100,1180 L 1100,1960 L -20,1960 Z'" 6 14
  wash "$INDIGO" 0.8 "path 'M -20,1480 C 260,1400 520,1470 760,1420 C 900,1390 1000,1430 1100,1410 L 1100,1960 L -20,1960 Z'" 6 14
  torii 540 1760 1.45
  RANDOM=92 PATTERN_SEED=92
  wash "$WOOD_DEEP" 0.9 "path 'M -20,120 C 150,160 300,260 420,360 L 408,372 C 290,280 140,190 -20,150 Z' path 'M 1100,200 C 940,220 820,300 700,380 L 710,394 C 830,320 950,240 1100,230 Z'" 2 4
  wash "$SAKURA" 0.9 "$(cluster 22 170 220 220 130 30 70) $(cluster 22 920 280 220 130 30 70)" 6 8
  wash "$SAKURA_PALE" 0.8 "$(cluster 14 130 180 180 100 25 55) $(cluster 14 960 240 180 100 25 55)" 6 8
  wash "$SAKURA_DEEP" 0.5 "$(cluster 10 200 260 200 100 20 45) $(cluster 10 900 320 200 100 20 45)" 6 8
  RANDOM=93 PATTERN_SEED=93
  wash "$SAKURA" 0.85 "$(petals 60 0 100 1080 1900 12)" 2 3
  finish_background bg_title
}

# The station square: a small wooden station, the rotary with its sakura, a bus stop.
bg_station() {
  start_canvas 1080 1920 "gradient:#BFDCEA-$CREAM"
  wash "$INDIGO_SOFT" 0.28 "path 'M -20,900 C 180,760 360,820 520,740 C 700,660 880,780 1100,720 L 1100,1100 L -20,1100 Z'" 8 14
  wash "$LEAF_DEEP" 0.35 "path 'M -20,980 C 220,900 420,960 620,900 C 820,850 960,930 1100,900 L 1100,1120 L -20,1120 Z'" 8 14
  # the station house: a long tiled roof, plaster walls, a clock and the name board
  wash "$CREAM" 0.97 "rectangle 170,900 910,1180" 3 8
  wash "$WOOD" 0.95 "rectangle 170,900 190,1180 rectangle 890,900 910,1180 rectangle 170,1000 910,1016" 2 4
  wash "$INDIGO" 0.95 "polygon 110,910 970,910 880,800 200,800" 3 6
  wash "$INDIGO_DEEP" 0.9 "polygon 100,905 980,905 980,925 100,925" 2 3
  wash "$INDIGO" 0.95 "polygon 470,800 610,800 570,740 510,740" 2 4
  wash "$CREAM" 1 "circle 540,790 540,760" 1 4
  INK_OPTS="-stroke $INK -strokewidth 4 -fill none" ink "circle 540,790 540,762 line 540,790 540,770 line 540,790 556,796"
  INK_OPTS=""
  wash '#9FC4CF' 0.9 "rectangle 250,1040 450,1180 rectangle 630,1040 830,1180" 2 5
  INK_OPTS="-stroke $WOOD_DEEP -strokewidth 5 -fill none" ink "line 350,1040 350,1180 line 730,1040 730,1180 line 250,1100 450,1100 line 630,1100 830,1100"
  INK_OPTS=""
  wash "$INDIGO_DEEP" 0.85 "rectangle 480,1030 600,1180" 2 5
  wash '#FFFDF6' 1 "rectangle 400,930 680,990" 1 3
  convert "$CANVAS" -font "$JP_FONT" -pointsize 44 -fill "$INK" -gravity northwest -annotate +452+936 '日向町駅' "$CANVAS"
  # the square
  wash "$STONE" 0.95 "rectangle -20,1180 1100,1960" 4 12
  wash "$STONE_DEEP" 0.3 "polygon -20,1300 1100,1300 1100,1320 -20,1320 polygon -20,1560 1100,1560 1100,1590 -20,1590" 3 6
  # the rotary island with grass and a young sakura
  wash "$STONE_DEEP" 0.8 "ellipse 540,1640 380,120 0,360" 3 8
  wash "$LEAF" 0.95 "ellipse 540,1630 360,104 0,360" 4 10
  sakura_tree 540 1630 0.55 13
  # a bus stop at the right, a bench and a red post box at the left
  wash "$STONE_DEEP" 1 "rectangle 936,1180 948,1560" 1 3
  wash "$VERMILION" 1 "circle 942,1200 942,1150" 2 4
  wash "$CREAM" 1 "circle 942,1200 942,1170" 1 3
  wash "$WOOD" 0.97 "rectangle 70,1560 330,1590 rectangle 90,1590 104,1650 rectangle 296,1590 310,1650 rectangle 70,1500 330,1520" 2 4
  wash "$VERMILION" 1 "roundrectangle 800,1600 880,1760 14,14" 2 4
  wash "$INK" 0.9 "rectangle 812,1640 868,1648" 1 2
  RANDOM=101 PATTERN_SEED=101
  wash "$SAKURA" 0.8 "$(petals 30 0 600 1080 1900 10)" 2 3
  finish_background bg_station
}

# The river below the town: a grassy bank with sakura along its path and a
# small bridge upstream. riverbank_scene TIME NAME
riverbank_scene() {
  local t=$1 name=$2
  start_canvas 1080 1920 "gradient:#C5DEE8-$CREAM"
  wash "$INDIGO_SOFT" 0.3 "path 'M -20,820 C 200,700 380,760 560,690 C 760,620 900,720 1100,680 L 1100,1000 L -20,1000 Z'" 8 14
  wash "$LEAF" 0.5 "rectangle -20,900 1100,1040" 6 14
  # the river, wide near us and narrowing upstream
  wash '#8DB6C6' 0.95 "path 'M 300,960 C 420,960 520,970 600,980 C 700,1200 780,1500 1100,1960 L -20,1960 L -20,1500 C 120,1300 220,1100 300,960 Z'" 4 12
  wash "$CREAM" 0.5 "$(RANDOM=111 PATTERN_SEED=111; for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14; do y=$((1050 + RANDOM % 850)); x=$((100 + RANDOM % 600)); echo -n "ellipse $x,$y $((30 + RANDOM % 60)),4 0,360 "; done)" 2 3
  # the bridge upstream
  wash "$WOOD_DEEP" 0.9 "path 'M 250,960 Q 450,880 650,970 L 650,985 Q 450,900 250,975 Z' rectangle 300,930 312,985 rectangle 590,935 602,990" 2 4
  # the bank with its path and a row of sakura
  wash "$LEAF" 0.95 "path 'M 600,980 C 700,1200 780,1500 1100,1960 L 1100,960 Z'" 4 12
  wash "$LEAF_DEEP" 0.45 "path 'M 680,1100 C 760,1300 880,1600 1100,1860 L 1100,1960 C 880,1660 760,1360 660,1120 Z'" 4 10
  wash "$CREAM_DEEP" 0.95 "path 'M 760,960 C 820,1100 900,1300 1100,1500 L 1100,1380 C 940,1240 860,1080 800,960 Z'" 4 10
  sakura_tree 900 1150 0.7 17
  sakura_tree 1040 1450 1.0 19
  sakura_tree 150 1030 0.5 23
  # reeds at the water's edge
  INK_OPTS="-stroke $LEAF_DEEP -strokewidth 4 -fill none" ink "$(for x in 640 660 690 720 745 780; do echo -n "$(open_path "M $x,$((1500 + x / 4)) Q $((x + 8)),$((1420 + x / 4)) $((x + 20)),$((1360 + x / 4))") "; done)"
  INK_OPTS=""
  RANDOM=112 PATTERN_SEED=112
  wash "$SAKURA" 0.75 "$(petals 30 0 300 1080 1900 10)" 2 3
  if [ "$t" = dusk ]; then
    time_of_day dusk 700
    glow '#FFD39A' 0.3 30 "polygon 430,1000 460,1000 500,1960 320,1960"
  fi
  finish_background "$name"
}
bg_riverbank() { riverbank_scene day bg_riverbank; }
bg_riverbank_dusk() { riverbank_scene dusk bg_riverbank_dusk; }

# The mossy stone steps up the hill, a small gate at the top. steps_scene TIME NAME
steps_scene() {
  local t=$1 name=$2 i y0 y1 w0 w1 steps="" edges="" moss=""
  start_canvas 1080 1920 "gradient:#D8E6D0-#A9C49A"
  glow "$CREAM" 0.6 80 "ellipse 540,640 260,220 0,360"
  wash "$LEAF_DEEP" 0.55 "$(RANDOM=121 PATTERN_SEED=121; cluster 26 180 500 300 520 90 200)" 10 16
  wash "$LEAF_DEEP" 0.55 "$(RANDOM=122 PATTERN_SEED=122; cluster 26 900 500 300 520 90 200)" 10 16
  torii 540 760 0.32
  # the steps, from the top down, widening toward us
  for ((i = 0; i < 14; i++)); do
    y0=$((760 + i * i * 6 + i * 20))
    y1=$((760 + (i + 1) * (i + 1) * 6 + (i + 1) * 20))
    w0=$((70 + i * 30))
    w1=$((70 + (i + 1) * 30))
    steps+="polygon $((540 - w0)),$y0 $((540 + w0)),$y0 $((540 + w1)),$y1 $((540 - w1)),$y1 "
    edges+="line $((540 - w1)),$((y1 - (y1 - y0) / 3)) $((540 + w1)),$((y1 - (y1 - y0) / 3)) "
    moss+="ellipse $((540 - w1 + 20)),$((y1 - 8)) $((w1 / 5)),8 0,360 ellipse $((540 + w1 - 40)),$((y1 - 10)) $((w1 / 6)),7 0,360 "
  done
  wash "$STONE" 0.97 "$steps" 3 8
  INK_OPTS="-stroke $STONE_DEEP -strokewidth 5 -fill none" ink "$edges"
  INK_OPTS=""
  wash "$LEAF" 0.8 "$moss" 5 8
  # trunks at the sides
  wash "$WOOD_DEEP" 0.92 "polygon -20,1960 150,1960 130,-10 30,-10 polygon 930,1960 1100,1960 1100,-10 960,-10" 4 12
  wash "$WOOD_DEEP" 0.8 "polygon 230,1300 270,1300 262,300 240,300 polygon 820,1250 860,1250 850,260 828,260" 3 8
  wash "$LEAF_DEEP" 0.6 "$(RANDOM=123 PATTERN_SEED=123; cluster 20 540 -40 700 160 100 220)" 10 16
  wash "$LEAF_DEEP" 0.6 "$(RANDOM=124 PATTERN_SEED=124; cluster 14 120 1750 200 120 30 70) $(RANDOM=125 PATTERN_SEED=125; cluster 14 960 1780 200 120 30 70)" 6 8
  if [ "$t" = rain ]; then
    # the wet stones shine
    glow "$CREAM" 0.35 8 "$edges"
    time_of_day rain
  else
    RANDOM=126 PATTERN_SEED=126
    glow "$CREAM" 0.3 30 "polygon 380,0 520,0 800,1500 600,1500"
  fi
  finish_background "$name"
}
bg_steps() { steps_scene day bg_steps; }
bg_steps_rain() { steps_scene rain bg_steps_rain; }

# The pond behind the hall: dry and cracked, or full again in the rain.
pond_scene() {
  local t=$1 name=$2
  start_canvas 1080 1920 "gradient:#CFE3E6-$CREAM"
  wash "$LEAF_DEEP" 0.6 "$(RANDOM=131 PATTERN_SEED=131; cluster 30 540 700 700 300 100 220)" 10 16
  wash "$LEAF" 0.5 "$(RANDOM=132 PATTERN_SEED=132; cluster 20 540 820 700 200 80 160)" 10 16
  # the corner of the hall at the left
  wash "$WOOD_DEEP" 0.95 "polygon -20,640 380,760 380,800 -20,700" 3 6
  wash "$WOOD" 0.97 "rectangle -20,700 340,1150" 3 8
  wash "$VERMILION_DEEP" 0.95 "rectangle 300,780 330,1150 rectangle 120,750 150,1150" 2 4
  wash "$CREAM_DEEP" 0.97 "rectangle -20,1080 1100,1960" 4 12
  # the pond in its ring of stones
  wash "$STONE_DEEP" 0.95 "ellipse 560,1480 470,250 0,360" 3 10
  if [ "$t" = rain ]; then
    wash '#7FA8B8' 0.97 "ellipse 560,1480 430,220 0,360" 3 10
    INK_OPTS="-stroke #DCE8EE -strokewidth 3 -fill none" ink "$(RANDOM=133; for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do x=$((240 + RANDOM % 640)); y=$((1330 + RANDOM % 300)); r=$((14 + RANDOM % 30)); echo -n "ellipse $x,$y $r,$((r / 3)) 0,360 "; done)"
    INK_OPTS=""
  else
    wash '#B79C78' 0.97 "ellipse 560,1480 430,220 0,360" 3 10
    INK_OPTS="-stroke $WOOD_DEEP -strokewidth 3 -fill none" ink "$(open_path "M 200,1440 L 320,1470 L 420,1420 L 560,1480 L 700,1440 L 860,1500") $(open_path "M 320,1470 L 360,1580 L 500,1610") $(open_path "M 560,1480 L 600,1620 L 720,1650") $(open_path "M 420,1420 L 460,1330") $(open_path "M 700,1440 L 760,1350")"
    INK_OPTS=""
  fi
  wash "$STONE" 0.97 "$(awk 'BEGIN { for (a = 0; a < 360; a += 15) { x = 560 + 455 * cos(a * 3.14159 / 180); y = 1480 + 238 * sin(a * 3.14159 / 180); r = 26 + (a * 7) % 24; printf "ellipse %d,%d %d,%d 0,360 ", x, y, r, r * 0.7 } }')" 3 8
  # a little red bridge across the far side and a stone lantern
  wash "$VERMILION" 0.95 "path 'M 620,1290 Q 760,1200 900,1300 L 900,1320 Q 760,1225 620,1310 Z' rectangle 640,1290 652,1340 rectangle 868,1292 880,1342" 2 4
  lantern 180 1500 0.7
  sakura_tree 1000 1200 0.9 29
  [ "$t" = day ] || time_of_day "$t" 600
  finish_background "$name"
}
bg_pond() { pond_scene day bg_pond; }
bg_pond_dusk() { pond_scene dusk bg_pond_dusk; }
bg_pond_rain() { pond_scene rain bg_pond_rain; }

# Inside the shrine's storehouse: the festival things asleep in the dust.
bg_storehouse() {
  start_canvas 1080 1920 "xc:$WOOD_DEEP"
  wash "$CREAM_DEEP" 0.6 "rectangle -20,-20 1100,900" 4 16
  wash "$WOOD" 0.9 "rectangle -20,880 1100,1300" 3 12
  wash "$WOOD_DEEP" 0.95 "rectangle -20,160 1100,210 rectangle -20,860 1100,900 rectangle 200,-20 240,1300 rectangle 840,-20 880,1300" 2 5
  # the barred window high up and its shaft of light
  wash "$CREAM" 1 "rectangle 560,260 760,420" 2 5
  INK_OPTS="-stroke $WOOD_DEEP -strokewidth 12 -fill none" ink "line 610,260 610,420 line 660,260 660,420 line 710,260 710,420"
  INK_OPTS=""
  wash "$WOOD" 0.97 "polygon -20,1300 1100,1300 1100,1960 -20,1960" 4 14
  INK_OPTS="-stroke $WOOD_DEEP -strokewidth 3 -fill none" ink "line -20,1420 1100,1420 line -20,1580 1100,1580 line -20,1780 1100,1780"
  INK_OPTS=""
  # shelves with boxes, and paper lanterns folded flat
  wash "$WOOD_DEEP" 0.95 "rectangle 880,700 1100,720 rectangle 880,1000 1100,1020" 2 3
  wash "$CREAM_DEEP" 0.95 "rectangle 900,600 1000,700 rectangle 1010,620 1100,700 rectangle 910,900 1060,1000" 2 5
  wash "$CREAM" 0.95 "ellipse 960,1160 60,90 0,360 ellipse 1060,1180 55,80 0,360" 3 6
  INK_OPTS="-stroke $WOOD -strokewidth 3 -fill none" ink "$(for y in 1100 1130 1160 1190 1220; do echo -n "line 905,$y 1015,$y line 1010,$((y + 10)) 1100,$((y + 10)) "; done)"
  INK_OPTS=""
  wash "$VERMILION" 0.8 "rectangle 925,1068 995,1078 rectangle 1025,1100 1095,1108" 1 3
  # the great drum on its stand
  wash "$WOOD_DEEP" 0.95 "polygon 260,1700 300,1480 340,1480 320,1700 polygon 640,1700 620,1480 660,1480 700,1700" 2 4
  wash "$VERMILION_DEEP" 0.97 "ellipse 480,1400 230,200 0,360" 3 8
  wash "$CREAM" 0.97 "ellipse 480,1400 160,180 0,360" 3 8
  wash "$CREAM_DEEP" 0.5 "ellipse 500,1420 120,140 0,360" 4 10
  INK_OPTS="-fill $GOLD_DEEP -stroke none" ink "$(for a in 0 30 60 90 120 150 180 210 240 270 300 330; do awk -v a=$a 'BEGIN{x=480+195*cos(a*3.14159/180); y=1400+190*sin(a*3.14159/180); printf "circle %d,%d %d,%d ", x, y, x+7, y}'; done)"
  INK_OPTS=""
  # a festival palanquin's gilded ornament and a wrapped bundle
  wash "$GOLD" 0.9 "polygon 60,1250 170,1250 150,1150 80,1150 circle 115,1130 115,1110" 2 5
  wash "$INDIGO_SOFT" 0.9 "roundrectangle 700,1600 860,1720 20,20" 2 5
  tint "gradient:#9D8A78-#5E4C40" 0.5
  glow "$CREAM" 0.55 40 "polygon 560,260 760,260 760,420 560,420 polygon 560,420 760,420 560,1700 160,1700"
  RANDOM=141 PATTERN_SEED=141
  glow "$GOLD" 0.8 2 "$(stars 40 300 500 800 1500)"
  finish_background bg_storehouse
}

# Rice fields flooded for planting, mountains beyond, a farm road.
bg_fields() {
  start_canvas 1080 1920 "gradient:#BCD8E6-$CREAM"
  wash "$INDIGO_SOFT" 0.35 "path 'M -20,860 C 160,680 320,760 480,640 C 640,540 820,700 1100,620 L 1100,1000 L -20,1000 Z'" 8 14
  wash "$LEAF_DEEP" 0.45 "path 'M -20,940 C 240,860 460,930 660,880 C 840,840 960,900 1100,880 L 1100,1040 L -20,1040 Z'" 8 14
  # a farmhouse and its grove far off
  wash "$LEAF_DEEP" 0.7 "$(RANDOM=151 PATTERN_SEED=151; cluster 10 820 960 120 40 30 60)" 6 8
  wash "$INK" 0.8 "polygon 720,1000 880,1000 850,960 750,960" 2 4
  wash "$CREAM" 0.9 "rectangle 735,1000 865,1040" 2 4
  # paddies: bands of water holding the sky, divided by green levees
  local y=1040 i h band="" levee="" rows=""
  for ((i = 0; i < 6; i++)); do
    h=$((40 + i * 28))
    band+="rectangle -20,$y 1100,$((y + h)) "
    levee+="rectangle -20,$((y + h - 6 - i * 2)) 1100,$((y + h + 4 + i * 2)) "
    local k
    for ((k = 0; k < 12; k++)); do
      local x=$((40 + k * 90 + (i % 2) * 45))
      rows+="line $x,$((y + h / 3)) $((x - 2)),$((y + h / 3 - 6 - i * 2)) line $((x + 10)),$((y + 2 * h / 3)) $((x + 8)),$((y + 2 * h / 3 - 6 - i * 2)) "
    done
    y=$((y + h))
  done
  wash '#A9CBD8' 0.95 "$band" 3 10
  wash "$CREAM" 0.35 "$band" 6 14
  wash "$LEAF" 0.95 "$levee" 2 5
  INK_OPTS="-stroke $LEAF_DEEP -strokewidth 3 -fill none" ink "$rows"
  INK_OPTS=""
  wash "$LEAF" 0.95 "rectangle -20,$y 1100,1960" 4 12
  # the farm road and a line of poles
  wash "$CREAM_DEEP" 0.95 "polygon 600,1040 640,1040 1000,1960 640,1960" 4 10
  wash "$WOOD_DEEP" 0.95 "rectangle 700,860 712,1060 rectangle 860,700 876,1300" 2 4
  INK_OPTS="-stroke $INK -strokewidth 2 -fill none" ink "$(open_path "M 706,880 Q 790,900 868,730") $(open_path "M 868,730 Q 980,760 1100,640")"
  INK_OPTS=""
  RANDOM=152 PATTERN_SEED=152
  wash "$SAKURA" 0.6 "$(petals 12 0 900 1080 1900 8)" 2 3
  finish_background bg_fields
}

BACKGROUNDS="bg_shrine bg_shrine_dusk bg_shrine_night bg_shrine_rain bg_town bg_town_night bg_street bg_street_dusk bg_street_rain
  bg_forest bg_workshop bg_room bg_room_night bg_night bg_festival bg_festival_dusk bg_home bg_title
  bg_station bg_riverbank bg_riverbank_dusk bg_steps bg_steps_rain bg_pond bg_pond_dusk bg_pond_rain bg_storehouse bg_fields"
BACKGROUNDS=$(echo $BACKGROUNDS)
# ---------------------------------------------------------------------------
# Standing figures, 700 x 1100 with transparency. figure() draws one from the
# settings below; each god sets its colours and adds its own hooks.

HAIR=""; HAIR_DEEP=""; ROBE=""; ROBE_DEEP=""; TRIM=""; INNER=""; HAKAMA=""; OBI=""; EYE=""
HAIR_BACK=""   # draw string of the hair behind the body
HAIR_FRONT=""  # draw string of the fringe and side locks
behind() { :; } # drawn first (tails, halos)
topping() { :; } # drawn last (ears, ornaments)
sleeve_mark() { :; } # a motif on the sleeves

figure() {
  SOLID=1
  behind
  wash "$HAIR" 0.97 "$HAIR_BACK" 3 8
  # robe body, flaring to the hem
  local body="path 'M 258,395 L 442,395 C 495,410 520,460 526,540 L 562,1070 C 470,1085 230,1085 138,1070 L 174,540 C 180,460 205,410 258,395 Z'"
  wash "$ROBE" 0.97 "$body" 3 10
  if [ -n "$HAKAMA" ]; then
    wash "$HAKAMA" 0.97 "path 'M 190,640 L 510,640 L 574,1074 C 470,1090 230,1090 126,1074 Z'" 3 10
    INK_OPTS="-stroke $ROBE_DEEP -strokewidth 3 -fill none" ink "line 290,700 265,1070 line 350,700 350,1075 line 410,700 435,1070"
    INK_OPTS=""
  else
    INK_OPTS="-stroke $ROBE_DEEP -strokewidth 3 -fill none" ink "$(open_path "M 350,700 C 345,850 355,950 350,1075") line 300,760 280,1068 line 400,760 420,1068"
    INK_OPTS=""
  fi
  # feet
  wash "$INK" 0.85 "ellipse 300,1078 34,12 0,360 ellipse 400,1078 34,12 0,360" 1 3
  # inner collar and the overlapping front of the robe
  wash "$INNER" 0.98 "polygon 300,392 400,392 350,520" 2 4
  wash "$TRIM" 0.95 "polygon 290,392 318,392 360,540 340,560 polygon 410,392 382,392 350,520 362,545" 2 4
  # sleeves hang wide at both sides
  local sleeves="path 'M 250,410 C 180,425 140,500 128,600 L 112,830 C 110,860 130,872 160,872 L 272,872 L 280,560 Z' \
    path 'M 450,410 C 520,425 560,500 572,600 L 588,830 C 590,860 570,872 540,872 L 428,872 L 420,560 Z'"
  wash "$ROBE" 0.97 "$sleeves" 3 10
  INK_OPTS="-stroke $ROBE_DEEP -strokewidth 3 -fill none" ink "line 276,600 272,872 line 424,600 428,872"
  INK_OPTS=""
  wash "$ROBE_DEEP" 0.35 "path 'M 150,700 L 112,830 C 110,860 130,872 160,872 L 272,872 L 276,760 Z' \
    path 'M 550,700 L 588,830 C 590,860 570,872 540,872 L 428,872 L 424,760 Z'" 3 10
  wash "$TRIM" 0.9 "path 'M 112,840 C 110,860 130,872 160,872 L 272,872 L 272,850 L 160,850 C 135,850 118,845 112,830 Z' \
    path 'M 588,840 C 590,860 570,872 540,872 L 428,872 L 428,850 L 540,850 C 565,850 582,845 588,830 Z'" 2 4
  sleeve_mark
  # sash
  wash "$OBI" 0.97 "path 'M 196,600 Q 350,620 504,600 L 508,668 Q 350,688 192,668 Z'" 2 6
  wash "$GOLD" 0.9 "path 'M 196,628 Q 350,648 504,628 L 504,638 Q 350,658 196,638 Z'" 1 3
  # forearms folded to the front, hands held together between the cuffs
  wash "$ROBE" 1 "polygon 266,560 342,690 336,748 262,772 polygon 434,560 358,690 364,748 438,772" 2 8
  wash "$ROBE_DEEP" 0.4 "polygon 262,700 336,726 336,748 262,772 polygon 438,700 364,726 364,748 438,772" 2 6
  INK_OPTS="-stroke $ROBE_DEEP -strokewidth 3 -fill none" ink "polygon 266,560 342,690 336,748 262,772 polygon 434,560 358,690 364,748 438,772"
  wash "$SKIN" 1 "ellipse 350,724 22,28 0,360" 1 6
  INK_OPTS="-stroke $SKIN_SHADE -strokewidth 3 -fill none" ink "ellipse 350,724 22,28 0,360 line 350,700 350,748"
  wash "$TRIM" 0.95 "polygon 322,686 336,688 334,752 318,756 polygon 378,686 364,688 366,752 382,756" 1 3
  # neck and head
  wash "$SKIN_SHADE" 1 "rectangle 328,330 372,405" 2 5
  wash "$SKIN" 1 "path 'M 258,230 C 258,150 300,128 350,128 C 400,128 442,150 442,230 C 442,300 400,352 350,360 C 300,352 258,300 258,230 Z'" 2 10
  # the body is drawn once; each face is put on a copy of it
  local body_file="$TMP/body_$PICTURE.miff" body_seed=$SEED e
  cp "$CANVAS" "$body_file"
  for e in $EXPRESSIONS; do
    cp "$body_file" "$CANVAS"
    SEED=$body_seed
    face "$e"
    wash "$HAIR" 0.98 "$HAIR_FRONT" 2 8
    wash "$HAIR_DEEP" 0.35 "$HAIR_FRONT" 2 4
    topping
    finish_figure "$PICTURE" "$INK" "$TMP/${PICTURE}_$e.png"
  done
  save_expressions "$PICTURE" "$FACE_AREA"
}

# The faces every character has. The picture NAME is the normal face; each other
# face is NAME_FACE: the same size, transparent but for the face, laid over NAME.
EXPRESSIONS="normal smile sad surprised angry blush"
FACE_AREA="ellipse 350,262 86,92 0,360"

# save_expressions NAME AREA: NAME.png from the normal face, and for every other
# face only the pixels inside AREA (a draw string), so the overlays stay small
save_expressions() {
  local name=$1 area=$2 e w h
  save_picture "$TMP/${name}_normal.png" "$name" "$FIGURE_QUALITY" "$ALPHA_QUALITY"
  read -r w h <<<"$(identify -format '%w %h' "$TMP/${name}_normal.png")"
  for e in $EXPRESSIONS; do
    [ "$e" != normal ] || continue
    convert "$TMP/${name}_$e.png" \( +clone -alpha extract \( -size "${w}x${h}" xc:black -fill white -draw "$area" \) \
      -compose multiply -composite \) -alpha off -compose copyopacity -composite -depth 8 "$TMP/${name}_$e.face.png"
    save_picture "$TMP/${name}_$e.face.png" "${name}_$e" "$FIGURE_QUALITY" "$ALPHA_QUALITY"
  done
}

# face EXPRESSION: eyes, brows, mouth and cheeks of a standing figure
face() {
  local e=$1
  local cheeks="ellipse 296,300 20,9 0,360 ellipse 404,300 20,9 0,360"
  local lash_l="M 284,262 L 293,269 Q 296,254 314,253 Q 332,254 338,266"
  local lash_r="M 416,262 L 407,269 Q 404,254 386,253 Q 368,254 362,266"
  local brow_l="M 296,226 Q 313,219 330,223" brow_r="M 404,226 Q 387,219 370,223"
  local mouth="M 340,322 Q 350,328 360,322"
  case "$e" in
    smile | blush)
      if [ "$e" = blush ]; then
        INK_OPTS="-fill $SAKURA_DEEP -stroke none" ink "ellipse 294,302 28,13 0,360 ellipse 406,302 28,13 0,360"
        INK_OPTS="-stroke #D9707F -strokewidth 2 -fill none" ink "line 280,308 286,296 line 292,308 298,296 line 304,308 310,296 line 390,308 396,296 line 402,308 408,296 line 414,308 420,296"
      else
        INK_OPTS="-fill $SAKURA -stroke none" ink "$cheeks"
      fi
      if [ "$e" = smile ]; then
        # eyes closed in a smile, an open mouth
        INK_OPTS="-stroke $INK -strokewidth 7 -fill none" ink "stroke-linecap round $(open_path "M 292,280 Q 314,258 336,280") $(open_path "M 364,280 Q 386,258 408,280")"
        INK_OPTS="-fill #C0605A -stroke none" ink "path 'M 334,316 Q 350,318 366,316 Q 362,336 350,337 Q 338,336 334,316 Z'"
        INK_OPTS="-fill #F2A0A0 -stroke none" ink "ellipse 350,330 8,4 0,360"
      else
        # eyes that look aside, a small wavering mouth
        INK_OPTS="-fill #FFFDF8 -stroke none" ink "ellipse 314,276 20,16 0,360 ellipse 386,276 20,16 0,360"
        INK_OPTS="-fill $EYE -stroke none" ink "ellipse 306,280 13,14 0,360 ellipse 376,280 13,14 0,360"
        INK_OPTS="-fill $INK -stroke none" ink "ellipse 305,282 6,8 0,360 ellipse 375,282 6,8 0,360"
        INK_OPTS="-fill white -stroke none" ink "circle 301,275 306,275 circle 371,275 376,275"
        INK_OPTS="-stroke $INK -strokewidth 6 -fill none" ink "stroke-linecap round $(open_path "$lash_l") $(open_path "$lash_r")"
        INK_OPTS="-stroke #C0605A -strokewidth 3 -fill none" ink "$(open_path "M 338,324 Q 344,320 350,324 Q 356,328 362,324")"
      fi
      INK_OPTS="-stroke $HAIR_DEEP -strokewidth 3 -fill none" ink "$(open_path "$brow_l") $(open_path "$brow_r")"
      ;;
    sad)
      INK_OPTS="-fill $SAKURA -stroke none" ink "$cheeks"
      # lids lowered, eyes wet, brows raised at the middle
      INK_OPTS="-fill #FFFDF8 -stroke none" ink "ellipse 314,280 20,14 0,360 ellipse 386,280 20,14 0,360"
      INK_OPTS="-fill $EYE -stroke none" ink "ellipse 316,283 14,13 0,360 ellipse 384,283 14,13 0,360"
      INK_OPTS="-fill $INK -stroke none" ink "ellipse 316,285 7,8 0,360 ellipse 384,285 7,8 0,360"
      INK_OPTS="-fill white -stroke none" ink "circle 311,279 315,279 circle 379,279 383,279 circle 322,290 324,290 circle 390,290 392,290"
      INK_OPTS="-stroke $INK -strokewidth 6 -fill none" ink "stroke-linecap round $(open_path "M 288,270 Q 312,262 338,272") $(open_path "M 412,270 Q 388,262 362,272")"
      INK_OPTS="-stroke $HAIR_DEEP -strokewidth 4 -fill none" ink "$(open_path "M 298,232 Q 316,228 334,218") $(open_path "M 402,232 Q 384,228 366,218")"
      INK_OPTS="-stroke #C0605A -strokewidth 3 -fill none" ink "$(open_path "M 338,328 Q 350,320 362,328")"
      INK_OPTS="-fill #BFE1F2 -stroke #8DB6C6 -strokewidth 1" ink "path 'M 330,296 Q 334,306 331,312 Q 326,314 325,306 Q 326,300 330,296 Z'"
      ;;
    surprised)
      INK_OPTS="-fill $SAKURA -stroke none" ink "$cheeks"
      # eyes wide open with small pupils, brows up, a round mouth
      INK_OPTS="-fill #FFFDF8 -stroke none" ink "ellipse 314,274 22,23 0,360 ellipse 386,274 22,23 0,360"
      INK_OPTS="-fill $EYE -stroke none" ink "ellipse 315,276 11,13 0,360 ellipse 385,276 11,13 0,360"
      INK_OPTS="-fill $INK -stroke none" ink "ellipse 315,277 5,6 0,360 ellipse 385,277 5,6 0,360"
      INK_OPTS="-fill white -stroke none" ink "circle 311,271 314,271 circle 381,271 384,271"
      INK_OPTS="-stroke $INK -strokewidth 6 -fill none" ink "stroke-linecap round $(open_path "M 288,256 Q 300,244 316,246 Q 332,248 338,260") $(open_path "M 412,256 Q 400,244 384,246 Q 368,248 362,260")"
      INK_OPTS="-stroke $HAIR_DEEP -strokewidth 3 -fill none" ink "$(open_path "M 296,216 Q 313,207 330,212") $(open_path "M 404,216 Q 387,207 370,212")"
      INK_OPTS="-fill #A04848 -stroke none" ink "ellipse 350,326 9,11 0,360"
      ;;
    angry)
      # a pout: brows drawn down to the middle, cheeks puffed, lips pushed out
      INK_OPTS="-fill $SAKURA_DEEP -stroke none" ink "ellipse 296,302 22,11 0,360 ellipse 404,302 22,11 0,360"
      INK_OPTS="-fill #FFFDF8 -stroke none" ink "ellipse 314,278 20,16 0,360 ellipse 386,278 20,16 0,360"
      INK_OPTS="-fill $EYE -stroke none" ink "ellipse 318,281 13,15 0,360 ellipse 382,281 13,15 0,360"
      INK_OPTS="-fill $INK -stroke none" ink "ellipse 318,283 6,8 0,360 ellipse 382,283 6,8 0,360"
      INK_OPTS="-fill white -stroke none" ink "circle 313,276 317,276 circle 377,276 381,276"
      INK_OPTS="-stroke $INK -strokewidth 7 -fill none" ink "stroke-linecap round $(open_path "M 286,258 Q 312,262 338,272") $(open_path "M 414,258 Q 388,262 362,272")"
      INK_OPTS="-stroke $HAIR_DEEP -strokewidth 5 -fill none" ink "$(open_path "M 294,226 Q 314,232 334,244") $(open_path "M 406,226 Q 386,232 366,244")"
      INK_OPTS="-stroke #C0605A -strokewidth 3 -fill none" ink "$(open_path "M 340,326 Q 345,320 350,324 Q 355,320 360,326")"
      ;;
    *)
      INK_OPTS="-fill $SAKURA -stroke none" ink "$cheeks"
      INK_OPTS="-fill #FFFDF8 -stroke none" ink "ellipse 314,274 20,19 0,360 ellipse 386,274 20,19 0,360"
      INK_OPTS="-fill $EYE -stroke none" ink "ellipse 316,278 14,18 0,360 ellipse 384,278 14,18 0,360"
      INK_OPTS="-fill $INK -stroke none" ink "ellipse 316,281 7,10 0,360 ellipse 384,281 7,10 0,360"
      INK_OPTS="-fill white -stroke none" ink "circle 310,270 316,270 circle 378,270 384,270 circle 321,288 323,288 circle 389,288 391,288"
      INK_OPTS="-stroke $INK -strokewidth 6 -fill none" ink "stroke-linecap round $(open_path "$lash_l") $(open_path "$lash_r")"
      INK_OPTS="-stroke $INK -strokewidth 2 -fill none" ink "$(open_path "M 302,296 Q 314,299 326,296") $(open_path "M 398,296 Q 386,299 374,296")"
      INK_OPTS="-stroke $HAIR_DEEP -strokewidth 3 -fill none" ink "$(open_path "$brow_l") $(open_path "$brow_r")"
      INK_OPTS="-stroke #C0605A -strokewidth 3 -fill none" ink "$(open_path "$mouth")"
      ;;
  esac
  INK_OPTS=""
}

# The common fringe: a cap over the crown with pointed locks over the brow.
FRINGE="path 'M 246,250 C 236,130 300,96 350,96 C 400,96 464,130 454,250 L 436,300 L 426,214 L 400,246 L 384,196 L 360,240 L 350,190 L 336,240 L 314,198 L 298,248 L 274,214 L 264,300 Z'"

god1() {
  start_canvas 700 1100 xc:none
  HAIR='#EE8F3E'; HAIR_DEEP='#B85A22'; ROBE="$CREAM"; ROBE_DEEP="$CREAM_DEEP"; TRIM='#EE8F3E'
  INNER='#FFFFFF'; HAKAMA='#E46E2E'; OBI="$VERMILION_DEEP"; EYE="$GOLD_DEEP"
  HAIR_BACK="path 'M 240,230 C 230,120 300,90 350,90 C 400,90 470,120 460,230 L 470,450 L 420,430 L 350,420 L 280,430 L 230,450 Z'"
  HAIR_FRONT="$FRINGE"
  behind() {
    # a fox tail sweeping out to one side, white at the tip
    wash '#EE8F3E' 0.97 "path 'M 470,780 C 600,760 690,640 660,500 C 640,420 590,400 600,480 C 610,600 560,690 460,700 Z'" 3 10
    wash "$CREAM" 0.98 "path 'M 660,500 C 640,420 590,400 600,480 C 605,520 610,540 640,560 C 665,545 670,520 660,500 Z'" 2 6
  }
  topping() {
    # fox ears, orange outside and cream inside
    wash '#EE8F3E' 0.98 "polygon 262,150 236,20 330,110 polygon 438,150 464,20 370,110" 2 6
    wash "$CREAM" 0.97 "polygon 266,130 250,50 310,112 polygon 434,130 450,50 390,112" 2 4
    # ears of rice tucked in the hair
    wash "$GOLD" 0.95 "$(for k in 0 1 2 3 4; do echo -n "ellipse $((418 + k * 9)),$((150 - k * 14)) 7,11 0,360 "; done)" 1 3
    INK_OPTS="-stroke $LEAF_DEEP -strokewidth 3 -fill none" ink "$(open_path "M 400,190 Q 430,140 455,85")"
    INK_OPTS=""
  }
  sleeve_mark() {
    wash "$GOLD" 0.8 "$(for k in 0 1 2; do echo -n "ellipse $((170 + k * 18)),$((760 - k * 22)) 7,12 0,360 ellipse $((530 - k * 18)),$((760 - k * 22)) 7,12 0,360 "; done)" 1 3
  }
  figure
}

# the usual look of a figure's hooks: none
plain_hooks() {
  behind() { :; }
  topping() { :; }
  sleeve_mark() { :; }
}

god2() {
  start_canvas 700 1100 xc:none
  plain_hooks
  HAIR="$INDIGO"; HAIR_DEEP="$INDIGO_DEEP"; ROBE="$INDIGO_SOFT"; ROBE_DEEP="$INDIGO"; TRIM="$GOLD"
  INNER="$CREAM"; HAKAMA=""; OBI="$CREAM_DEEP"; EYE="$GOLD"
  HAIR_BACK="path 'M 240,240 C 230,110 300,84 350,84 C 400,84 470,110 460,240 L 478,360 L 430,330 L 350,340 L 270,330 L 222,360 Z' \
    polygon 246,150 176,110 240,230 polygon 454,150 524,110 460,230 polygon 236,250 186,300 246,320 polygon 464,250 514,300 454,320"
  HAIR_FRONT="path 'M 246,250 C 236,130 300,96 350,96 C 400,96 464,130 454,250 L 446,292 L 426,214 L 410,250 L 392,180 L 368,244 L 344,170 L 326,242 L 300,186 L 290,250 L 274,214 L 254,292 Z'"
  behind() {
    # the thunder drums on a ring behind the shoulders, and a wind-blown scarf
    INK_OPTS="-stroke $GOLD -strokewidth 14 -fill none" ink "$(open_path "$(awk 'BEGIN { printf "M 50,430"; for (a = 186; a <= 360; a += 6) printf " L %d,%d", 350 + 300 * cos(a * 3.14159 / 180), 430 + 250 * sin(a * 3.14159 / 180) }')")"
    INK_OPTS=""
    local rim="" face="" hub="" a x y
    for a in 190 225 270 315 350; do
      x=$(awk -v a="$a" 'BEGIN{printf "%d", 350 + 300*cos(a*3.14159/180)}')
      y=$(awk -v a="$a" 'BEGIN{printf "%d", 430 + 250*sin(a*3.14159/180)}')
      rim+="circle $x,$y $((x + 40)),$y "
      face+="circle $x,$y $((x + 30)),$y "
      hub+="circle $x,$y $((x + 12)),$y "
    done
    wash "$GOLD_DEEP" 1 "$rim" 2 6
    wash "$CREAM" 1 "$face" 1 6
    INK_OPTS="-fill $INDIGO -stroke none" ink "$hub"
    INK_OPTS=""
  }
  sleeve_mark() {
    INK_OPTS="-stroke $GOLD -strokewidth 6 -fill none" ink "$(open_path "M 150,700 L 190,740 L 165,760 L 215,805") $(open_path "M 550,700 L 510,740 L 535,760 L 485,805") "
    INK_OPTS=""
  }
  topping() {
    wash "$GOLD" 1 "polygon 400,112 436,112 414,150 440,150 392,210 406,162 384,162" 1 3
  }
  figure
}

god3() {
  start_canvas 700 1100 xc:none
  plain_hooks
  HAIR='#CBC7E8'; HAIR_DEEP='#8C88B8'; ROBE='#D3E6EE'; ROBE_DEEP='#8FB3C4'; TRIM="$INDIGO_SOFT"
  INNER='#FFFFFF'; HAKAMA=""; OBI="$INDIGO"; EYE='#5A7FB0'
  HAIR_BACK="path 'M 240,230 C 230,120 300,90 350,90 C 400,90 470,120 460,230 L 486,620 L 420,590 L 350,560 L 280,590 L 214,620 Z'"
  HAIR_FRONT="$FRINGE"
  behind() {
    wash "$CREAM" 0.9 "path 'M 350,20 A 230,230 0 1,0 580,250 A 190,190 0 1,1 350,20 Z'" 2 6
  }
  topping() {
    wash "$GOLD" 1 "path 'M 420,120 A 30,30 0 1,0 450,160 A 22,22 0 1,1 420,120 Z'" 1 3
  }
  figure
}

god4() {
  start_canvas 700 1100 xc:none
  plain_hooks
  HAIR='#5E4636'; HAIR_DEEP='#3A2A20'; ROBE='#86A776'; ROBE_DEEP="$LEAF_DEEP"; TRIM="$WOOD"
  INNER="$CREAM"; HAKAMA='#6A5240'; OBI="$GOLD"; EYE="$LEAF_DEEP"
  HAIR_BACK="path 'M 240,240 C 230,110 300,84 350,84 C 400,84 470,110 460,240 L 470,400 L 420,380 L 350,390 L 280,380 L 230,400 Z'"
  HAIR_FRONT="$FRINGE"
  topping() {
    # a crown of sacred leaves
    local l="" k
    for k in 0 1 2 3 4 5 6; do
      l+="push graphic-context translate $((262 + k * 29)),$((124 - (k - 3) * (k - 3) * -3 - 27)) rotate $(((k - 3) * 18)) ellipse 0,-22 12,26 0,360 pop graphic-context "
    done
    wash "$LEAF_DEEP" 1 "$l" 1 4
    wash "$LEAF" 0.8 "$(echo "$l" | sed 's/12,26/6,18/g')" 1 3
  }
  figure
}

heroine() {
  start_canvas 700 1100 xc:none
  plain_hooks
  HAIR='#5C3B2E'; HAIR_DEEP='#372219'; ROBE='#FFF9EE'; ROBE_DEEP="$CREAM_DEEP"; TRIM="$VERMILION"
  INNER="$VERMILION"; HAKAMA="$VERMILION"; OBI="$VERMILION_DEEP"; EYE='#8A5A3A'
  HAIR_BACK="path 'M 240,230 C 230,120 300,90 350,90 C 400,90 470,120 460,230 L 480,520 C 420,560 280,560 220,520 Z' \
    path 'M 330,360 C 310,500 320,640 350,760 C 380,640 390,500 370,360 Z'"
  HAIR_FRONT="path 'M 246,250 C 236,130 300,96 350,96 C 400,96 464,130 454,250 L 448,380 L 426,230 L 404,252 L 380,202 L 358,246 L 344,200 L 322,246 L 300,204 L 276,250 L 252,380 Z'"
  topping() {
    # a sakura hair ornament and the white paper tie of a shrine maiden
    local f="" k
    for k in 0 72 144 216 288; do
      f+="push graphic-context translate 438,168 rotate $k ellipse 0,-16 10,15 0,360 pop graphic-context "
    done
    wash "$SAKURA" 1 "$f" 1 3
    INK_OPTS="-fill $GOLD -stroke none" ink "circle 438,168 444,168"
    INK_OPTS=""
  }
  figure
}

# The shrine's messenger: a small white fox sitting up, with the vermilion
# markings and the red bib of the stone foxes at a shrine gate.
guide() {
  start_canvas 600 700 xc:none
  SOLID=1
  local WHITE='#FFFBF2'
  # a great brush of a tail curling up behind, its tip burning vermilion
  wash "$WHITE" 1 "path 'M 360,640 C 520,660 600,560 590,440 C 585,360 560,300 510,280 C 485,272 478,295 495,310 C 530,340 540,400 530,450 C 520,520 450,570 340,560 Z'" 3 10
  wash "$CREAM_DEEP" 0.7 "path 'M 530,450 C 540,400 530,340 495,310 C 540,330 575,390 575,450 C 575,520 540,590 470,620 C 510,570 525,510 530,450 Z'" 3 8
  wash "$VERMILION" 0.95 "path 'M 510,280 C 485,272 478,295 495,310 C 510,322 525,336 535,352 C 555,330 550,295 510,280 Z'" 2 4
  # haunches and a slim chest
  wash "$WHITE" 1 "path 'M 300,330 C 370,330 400,400 420,480 C 440,560 440,640 400,668 L 200,668 C 160,640 160,560 180,480 C 200,400 230,330 300,330 Z'" 3 12
  wash "$CREAM_DEEP" 0.55 "path 'M 400,480 C 430,560 430,640 400,668 L 360,668 C 390,620 400,560 380,480 Z' path 'M 200,480 C 170,560 170,640 200,668 L 240,668 C 210,620 200,560 220,480 Z'" 3 8
  # front legs and paws
  wash "$WHITE" 1 "rectangle 248,470 286,660 rectangle 314,470 352,660" 2 6
  INK_OPTS="-stroke $CREAM_DEEP -strokewidth 4 -fill none" ink "line 286,480 286,650 line 314,480 314,650"
  wash "$WHITE" 1 "ellipse 262,664 30,16 0,360 ellipse 338,664 30,16 0,360" 2 5
  INK_OPTS="-stroke $STONE_DEEP -strokewidth 2 -fill none" ink "line 252,668 254,678 line 266,670 266,680 line 328,670 328,680 line 342,668 344,678"
  # the red bib tied at the neck
  wash "$VERMILION" 1 "path 'M 215,405 Q 300,440 385,405 L 300,520 Z'" 2 5
  wash "$GOLD" 0.95 "path 'M 215,405 Q 300,440 385,405 L 380,416 Q 300,452 220,416 Z'" 1 3
  INK_OPTS="-fill $GOLD -stroke none" ink "circle 300,470 300,458"
  # tall pointed ears, vermilion inside
  wash "$WHITE" 1 "polygon 178,232 150,36 268,170 polygon 422,232 450,36 332,170" 2 6
  wash "$VERMILION" 0.9 "polygon 188,196 166,76 245,168 polygon 412,196 434,76 355,168" 2 4
  wash "$SAKURA" 0.8 "polygon 194,190 178,106 235,170 polygon 406,190 422,106 365,170" 1 3
  # the head: wide at the cheeks, narrowing to a pointed muzzle
  wash "$WHITE" 1 "path 'M 300,150 C 380,150 440,190 452,250 L 478,300 L 424,312 C 396,360 346,398 300,412 C 254,398 204,360 176,312 L 122,300 L 148,250 C 160,190 220,150 300,150 Z'" 3 12
  wash "$CREAM_DEEP" 0.35 "path 'M 300,300 C 330,300 350,340 340,380 C 330,400 310,410 300,412 C 290,410 270,400 260,380 C 250,340 270,300 300,300 Z'" 2 8
  local body_file="$TMP/body_guide.miff" body_seed=$SEED e
  cp "$CANVAS" "$body_file"
  for e in $EXPRESSIONS; do
    cp "$body_file" "$CANVAS"
    SEED=$body_seed
    fox_face "$e"
    finish_figure guide "$INK" "$TMP/guide_$e.png"
  done
  save_expressions guide "ellipse 300,300 160,120 0,360"
}

# fox_face EXPRESSION: the fox's eyes, markings, nose and mouth
fox_face() {
  local e=$1
  # the vermilion markings over the eyes and the black nose
  if [ "$e" = angry ]; then
    INK_OPTS="-stroke $VERMILION -strokewidth 8 -fill none" ink "stroke-linecap round $(open_path "M 206,236 Q 236,244 262,262") $(open_path "M 394,236 Q 364,244 338,262")"
  elif [ "$e" = sad ]; then
    INK_OPTS="-stroke $VERMILION -strokewidth 8 -fill none" ink "stroke-linecap round $(open_path "M 206,250 Q 236,238 262,232") $(open_path "M 394,250 Q 364,238 338,232")"
  elif [ "$e" = surprised ]; then
    INK_OPTS="-stroke $VERMILION -strokewidth 8 -fill none" ink "stroke-linecap round $(open_path "M 206,236 Q 234,218 262,228") $(open_path "M 394,236 Q 366,218 338,228")"
  else
    INK_OPTS="-stroke $VERMILION -strokewidth 8 -fill none" ink "stroke-linecap round $(open_path "M 206,246 Q 234,226 262,240") $(open_path "M 394,246 Q 366,226 338,240")"
  fi
  INK_OPTS="-fill $INK -stroke none" ink "ellipse 300,392 13,9 0,360"
  INK_OPTS="-fill white -stroke none" ink "ellipse 296,389 4,2 0,360"
  case "$e" in
    smile)
      INK_OPTS="-fill $SAKURA -stroke none" ink "ellipse 196,320 24,11 0,360 ellipse 404,320 24,11 0,360"
      INK_OPTS="-stroke $INK -strokewidth 7 -fill none" ink "stroke-linecap round $(open_path "M 214,290 Q 238,266 264,288") $(open_path "M 336,288 Q 362,266 386,290")"
      INK_OPTS="-fill #C0605A -stroke $INK -strokewidth 3" ink "path 'M 284,404 Q 300,400 316,404 Q 312,424 300,426 Q 288,424 284,404 Z'"
      ;;
    sad)
      INK_OPTS="-fill $INK -stroke none" ink "path 'M 214,290 Q 240,276 266,290 Q 240,306 214,290 Z' path 'M 334,290 Q 360,276 386,290 Q 360,306 334,290 Z'"
      INK_OPTS="-fill white -stroke none" ink "circle 236,288 240,288 circle 356,288 360,288"
      INK_OPTS="-fill #BFE1F2 -stroke #8DB6C6 -strokewidth 1" ink "path 'M 262,300 Q 268,314 264,320 Q 258,322 256,314 Q 257,306 262,300 Z'"
      INK_OPTS="-stroke $INK -strokewidth 3 -fill none" ink "$(open_path "M 286,414 Q 300,404 314,414")"
      ;;
    surprised)
      INK_OPTS="-fill $INK -stroke none" ink "circle 240,288 240,266 circle 360,288 360,266"
      INK_OPTS="-fill white -stroke none" ink "circle 232,280 240,280 circle 352,280 360,280 circle 246,296 249,296 circle 366,296 369,296"
      INK_OPTS="-fill #A04848 -stroke $INK -strokewidth 3" ink "ellipse 300,414 9,11 0,360"
      ;;
    angry)
      INK_OPTS="-fill $SAKURA_DEEP -stroke none" ink "ellipse 194,322 26,13 0,360 ellipse 406,322 26,13 0,360"
      INK_OPTS="-fill $INK -stroke none" ink "path 'M 212,282 L 266,294 Q 246,312 222,302 Z' path 'M 388,282 L 334,294 Q 354,312 378,302 Z'"
      INK_OPTS="-fill white -stroke none" ink "circle 236,296 239,296 circle 356,296 359,296"
      INK_OPTS="-stroke $INK -strokewidth 3 -fill none" ink "$(open_path "M 282,414 Q 291,406 300,412 Q 309,406 318,414")"
      ;;
    blush)
      INK_OPTS="-fill $SAKURA_DEEP -stroke none" ink "ellipse 194,320 30,14 0,360 ellipse 406,320 30,14 0,360"
      INK_OPTS="-stroke #D9707F -strokewidth 2 -fill none" ink "line 178,328 184,314 line 190,328 196,314 line 202,328 208,314 line 392,328 398,314 line 404,328 410,314 line 416,328 422,314"
      INK_OPTS="-fill $INK -stroke none" ink "path 'M 214,292 Q 240,268 266,292 Q 240,304 214,292 Z' path 'M 334,292 Q 360,268 386,292 Q 360,304 334,292 Z'"
      INK_OPTS="-fill white -stroke none" ink "circle 226,286 230,286 circle 346,286 350,286"
      INK_OPTS="-stroke $INK -strokewidth 3 -fill none" ink "$(open_path "M 286,412 Q 293,406 300,412 Q 307,418 314,412")"
      ;;
    *)
      # almond eyes turned up at the outer corners
      INK_OPTS="-fill $INK -stroke none" ink "path 'M 212,296 Q 236,266 268,282 Q 250,306 212,296 Z' path 'M 388,296 Q 364,266 332,282 Q 350,306 388,296 Z'"
      INK_OPTS="-fill $GOLD -stroke none" ink "ellipse 240,288 9,9 0,360 ellipse 360,288 9,9 0,360"
      INK_OPTS="-fill $INK -stroke none" ink "ellipse 241,288 4,7 0,360 ellipse 359,288 4,7 0,360"
      INK_OPTS="-fill white -stroke none" ink "circle 234,283 237,283 circle 354,283 357,283"
      INK_OPTS="-stroke $INK -strokewidth 3 -fill none" ink "$(open_path "M 300,400 L 300,408 Q 290,416 282,410") $(open_path "M 300,408 Q 310,416 318,410")"
      ;;
  esac
  INK_OPTS=""
}

CHARACTERS="god1 god2 god3 god4 heroine guide"



# ---------------------------------------------------------------------------
# Icons, drawn at 512 x 512 and reduced to 128 x 128 with transparency.

# finish_icon NAME [GLOW]: outline, reduce, save; GLOW (a draw string) is a
# soft gold light put behind the outlined icon.
finish_icon() {
  local name=$1 glow_under=()
  if [ -n "${2:-}" ]; then
    convert -size "${W}x${H}" xc:black -fill white -draw "$2" -blur 0x28 -evaluate multiply 0.9 -write mpr:g +delete \
      -size "${W}x${H}" xc:"$GOLD" mpr:g -alpha off -compose copyopacity -composite "$TMP/glow_$name.miff"
    glow_under=("$TMP/glow_$name.miff" -compose dst_over -composite)
  fi
  convert "$CANVAS" \
    \( +clone -alpha extract -threshold 12% -morphology dilate disk:9 -blur 0x2 -write mpr:o +delete \
    -size "${W}x${H}" xc:"$INK" mpr:o -alpha off -compose copyopacity -composite \
    -channel A -evaluate multiply 0.9 +channel \) \
    -compose dst_over -composite \
    "${glow_under[@]}" \
    -filter Lanczos -resize 128x128 -depth 8 "$TMP/$name.out.png"
  save_picture "$TMP/$name.out.png" "$name" 88 "$ALPHA_QUALITY"
}

# sparkle CX CY R: a four-pointed star
sparkle() {
  local x=$1 y=$2 r=$3 q=$(($3 / 4))
  echo "polygon $x,$((y - r)) $((x + q)),$((y - q)) $((x + r)),$y $((x + q)),$((y + q)) $x,$((y + r)) $((x - q)),$((y + q)) $((x - r)),$y $((x - q)),$((y - q)) "
}

# a small torii glyph inside a box of about 160 x 140 centred on CX,CY
torii_glyph() {
  local x=$1 y=$2
  echo "polygon $((x - 80)),$((y - 60)) $((x + 80)),$((y - 60)) $((x + 90)),$((y - 78)) $((x - 90)),$((y - 78)) \
    rectangle $((x - 62)),$((y - 36)) $((x + 62)),$((y - 24)) \
    rectangle $((x - 52)),$((y - 60)) $((x - 38)),$((y + 64)) rectangle $((x + 38)),$((y - 60)) $((x + 52)),$((y + 64)) "
}

icon_ticket() {
  start_canvas 512 512 xc:none
  SOLID=1
  local t="push graphic-context translate 256,256 rotate -14"
  wash "$VERMILION" 1 "$t roundrectangle -210,-120 210,120 28,28 fill black circle -210,0 -176,0 circle 210,0 176,0 pop graphic-context" 3 10
  INK_OPTS="-stroke $CREAM -strokewidth 8 -fill none" ink "stroke-dasharray 22 14 $t roundrectangle -160,-82 160,82 14,14 pop graphic-context"
  INK_OPTS="-fill $CREAM -stroke none" ink "$t $(torii_glyph 0 10) pop graphic-context"
  INK_OPTS=""
  finish_icon icon_ticket
}

icon_stock() {
  start_canvas 512 512 xc:none
  SOLID=1
  local t="push graphic-context translate 256,256 rotate -14"
  wash "$INDIGO" 1 "$t translate 40,-70 roundrectangle -200,-110 200,110 26,26 pop graphic-context" 3 10
  wash "$INDIGO_SOFT" 1 "$t translate 20,-35 roundrectangle -200,-110 200,110 26,26 pop graphic-context" 3 10
  wash "$GOLD" 1 "$t translate 0,20 roundrectangle -200,-110 200,110 26,26 fill black circle -200,0 -168,0 circle 200,0 168,0 pop graphic-context" 3 10
  INK_OPTS="-stroke $INDIGO -strokewidth 8 -fill none" ink "stroke-dasharray 22 14 $t translate 0,20 roundrectangle -150,-72 150,72 14,14 pop graphic-context"
  INK_OPTS="-fill $INDIGO -stroke none" ink "$t translate 0,28 $(torii_glyph 0 0) pop graphic-context"
  INK_OPTS=""
  finish_icon icon_stock
}

icon_food() {
  start_canvas 512 512 xc:none
  SOLID=1
  # a peach with two leaves
  wash '#F6A98E' 1 "path 'M 256,130 C 120,80 50,220 80,320 C 110,420 200,470 256,470 C 312,470 402,420 432,320 C 462,220 392,80 256,130 Z'" 3 12
  wash "$SAKURA_DEEP" 0.7 "path 'M 256,150 C 330,110 420,170 420,280 C 420,380 350,450 270,462 C 340,400 360,260 256,150 Z'" 3 14
  wash "$CREAM" 0.5 "ellipse 170,260 40,70 0,360" 3 10
  INK_OPTS="-stroke $VERMILION_DEEP -strokewidth 7 -fill none" ink "$(open_path "M 256,140 C 220,240 230,360 262,460")"
  INK_OPTS="-stroke $WOOD_DEEP -strokewidth 12 -fill none" ink "$(open_path "M 256,140 Q 250,100 270,70")"
  INK_OPTS=""
  wash "$LEAF" 1 "path 'M 262,110 C 300,40 400,40 430,80 C 380,130 310,140 262,110 Z' path 'M 250,112 C 200,60 130,70 100,110 C 150,150 210,145 250,112 Z'" 2 8
  INK_OPTS="-stroke $LEAF_DEEP -strokewidth 5 -fill none" ink "$(open_path "M 270,108 Q 350,80 420,82") $(open_path "M 244,112 Q 180,100 112,110")"
  INK_OPTS=""
  finish_icon icon_food
}

icon_kamido() {
  start_canvas 512 512 xc:none
  SOLID=1
  # a glowing magatama with sparkles
  wash "$VERMILION" 1 "path 'M 330,170 C 330,90 200,70 160,150 C 120,230 170,300 240,310 C 280,316 300,340 290,390 C 280,430 240,450 200,450 C 320,470 410,390 400,290 C 395,230 345,210 330,170 Z' circle 250,180 250,90" 3 12
  wash "$GOLD" 0.7 "ellipse 215,165 40,48 0,360" 2 8
  wash "$CREAM" 0.85 "ellipse 200,150 16,24 0,360" 1 4
  INK_OPTS="-fill $INK -stroke none" ink "circle 272,196 272,172"
  INK_OPTS="-fill $CREAM -stroke none" ink "$(sparkle 400 120 60) $(sparkle 110 380 40) $(sparkle 430 430 28)"
  INK_OPTS=""
  finish_icon icon_kamido "circle 256,262 256,90"
}

icon_love() {
  start_canvas 512 512 xc:none
  SOLID=1
  wash "$SAKURA_DEEP" 1 "path 'M 256,460 C 110,360 50,270 70,180 C 90,90 210,70 256,160 C 302,70 422,90 442,180 C 462,270 402,360 256,460 Z'" 3 12
  wash "$SAKURA" 0.9 "path 'M 256,420 C 140,340 100,270 112,195 C 126,125 210,118 240,190 C 256,230 256,300 256,420 Z'" 3 12
  wash "$CREAM" 0.9 "ellipse 150,175 26,40 0,360" 1 6
  INK_OPTS="-fill $CREAM -stroke none" ink "$(sparkle 410 110 44)"
  INK_OPTS=""
  finish_icon icon_love
}

icon_tamagushi() {
  start_canvas 512 512 xc:none
  SOLID=1
  # a sakaki branch with a paper streamer tied on
  INK_OPTS="-stroke $WOOD_DEEP -strokewidth 16 -fill none" ink "stroke-linecap round $(open_path "M 120,450 C 200,350 290,250 400,120")"
  INK_OPTS=""
  local l="" k x y
  for k in 0 1 2 3 4; do
    x=$((230 + k * 40))
    y=$((320 - k * 46))
    l+="push graphic-context translate $((x - 34)),$((y - 34)) rotate -50 ellipse 0,0 24,54 0,360 pop graphic-context "
    l+="push graphic-context translate $((x + 34)),$((y + 26)) rotate 40 ellipse 0,0 24,54 0,360 pop graphic-context "
  done
  l+="push graphic-context translate 418,96 rotate 40 ellipse 0,0 24,54 0,360 pop graphic-context "
  wash "$LEAF_DEEP" 1 "$l" 2 8
  wash "$LEAF" 0.8 "$(echo "$l" | sed 's/24,54/10,36/g')" 2 6
  wash '#FFFDF6' 1 "polygon 140,400 184,400 184,434 206,434 206,468 228,468 228,502 186,502 186,470 164,470 164,436 140,436" 2 5
  INK_OPTS="-stroke $STONE_DEEP -strokewidth 4 -fill none" ink "line 164,436 184,436 line 186,470 206,470"
  INK_OPTS=""
  wash "$VERMILION" 1 "ellipse 168,396 34,16 0,360" 1 4
  # pull the branch in from the corner so the outline fits
  convert "$CANVAS" -resize 86% -background none -gravity center -extent 512x512 "$CANVAS"
  finish_icon icon_tamagushi
}

tab_home() {
  start_canvas 512 512 xc:none
  SOLID=1
  wash "$VERMILION" 1 "rectangle 140,250 372,420 rectangle 110,420 402,450" 2 8
  wash "$INDIGO" 1 "path 'M 40,250 Q 256,210 472,250 L 440,200 Q 256,170 72,200 Z' path 'M 110,200 L 256,90 L 402,200 Z'" 2 8
  wash "$CREAM" 1 "rectangle 220,310 292,420" 2 6
  INK_OPTS="-fill $GOLD -stroke none" ink "circle 256,160 256,140"
  INK_OPTS=""
  finish_icon tab_home
}

tab_memories() {
  start_canvas 512 512 xc:none
  SOLID=1
  # an open album with a pressed sakura
  wash "$INDIGO" 1 "path 'M 50,130 Q 150,100 256,140 Q 362,100 462,130 L 462,420 Q 362,390 256,430 Q 150,390 50,420 Z'" 2 8
  wash "$CREAM" 1 "path 'M 72,140 Q 160,118 246,152 L 246,410 Q 160,380 72,400 Z' path 'M 440,140 Q 352,118 266,152 L 266,410 Q 352,380 440,400 Z'" 2 6
  local f="" k
  for k in 0 72 144 216 288; do
    f+="push graphic-context translate 160,265 rotate $k ellipse 0,-38 24,36 0,360 pop graphic-context "
  done
  wash "$SAKURA_DEEP" 1 "$f" 1 4
  INK_OPTS="-fill $GOLD -stroke none" ink "circle 160,265 160,250"
  INK_OPTS="-stroke $STONE_DEEP -strokewidth 8 -fill none" ink "line 300,220 410,210 line 300,270 410,262 line 300,320 390,315"
  INK_OPTS=""
  finish_icon tab_memories
}

tab_route() {
  start_canvas 512 512 xc:none
  SOLID=1
  # a path that forks, with a heart at one end and a star at the other
  INK_OPTS="-stroke $INDIGO -strokewidth 46 -fill none" ink "stroke-linecap round $(open_path "M 256,470 L 256,320 C 256,250 150,230 130,150") $(open_path "M 256,320 C 256,250 362,230 382,150")"
  INK_OPTS="-stroke $CREAM -strokewidth 8 -fill none" ink "$(open_path "M 256,470 L 256,320 C 256,250 150,230 130,150") $(open_path "M 256,320 C 256,250 362,230 382,150")"
  INK_OPTS=""
  wash "$VERMILION" 1 "path 'M 120,130 C 60,90 50,50 78,34 C 100,22 118,36 120,54 C 122,36 140,22 162,34 C 190,50 180,90 120,130 Z'" 2 6
  wash "$GOLD" 1 "$(sparkle 392 80 66)" 2 6
  finish_icon tab_route
}

tab_support() {
  start_canvas 512 512 xc:none
  SOLID=1
  # a speech bubble with a question mark
  wash "$INDIGO" 1 "ellipse 256,230 210,170 0,360 polygon 150,340 120,470 250,380" 2 10
  convert "$CANVAS" -font "$LOGO_FONT" -pointsize 260 -fill "$CREAM" -gravity center -annotate +0-30 '?' "$CANVAS"
  wash "$VERMILION" 1 "circle 420,110 420,60" 2 6
  finish_icon tab_support
}

ICONS="icon_ticket icon_stock icon_food icon_kamido icon_love icon_tamagushi tab_home tab_memories tab_route tab_support"

# ---------------------------------------------------------------------------
# Interface plates. The button and the panel are drawn clean-edged and change
# only from top to bottom, so a nine-slice stretch keeps their corners and rims.

button() {
  convert -size 400x120 xc:none \
    -fill "$VERMILION_DEEP" -draw "roundrectangle 0,2 399,119 44,44" \
    \( -size 392x108 "gradient:#E8664A-$VERMILION" \
    \( -size 392x108 xc:black -fill white -draw "roundrectangle 0,0 391,107 40,40" \) \
    -alpha off -compose copyopacity -composite \) -geometry +4+4 -compose over -composite \
    -fill none -stroke "$CREAM" -strokewidth 3 -draw "roundrectangle 12,12 387,105 32,32" \
    -stroke none -fill '#FFFFFF38' -draw "roundrectangle 20,16 379,46 16,16" \
    -depth 8 "$TMP/button.out.png"
  save_picture "$TMP/button.out.png" button 90 "$ALPHA_QUALITY"
}

panel() {
  convert -size 800x600 xc:none \
    -fill "$VERMILION" -draw "roundrectangle 0,0 799,599 40,40" \
    \( -size 784x584 "gradient:#FFF8EA-$CREAM" \
    \( -size 784x584 xc:black -fill white -draw "roundrectangle 0,0 783,583 34,34" \) \
    -alpha off -compose copyopacity -composite \) -geometry +8+8 -compose over -composite \
    -fill none -stroke "$INDIGO" -strokewidth 3 -draw "roundrectangle 20,20 779,579 24,24" \
    -stroke none -fill "$SAKURA" \
    -draw "circle 40,40 48,40 circle 759,40 767,40 circle 40,559 48,559 circle 759,559 767,559" \
    -fill "$GOLD" -draw "circle 40,40 43,40 circle 759,40 762,40 circle 40,559 43,559 circle 759,559 762,559" \
    -depth 8 "$TMP/panel.out.png"
  save_picture "$TMP/panel.out.png" panel 90 "$ALPHA_QUALITY"
}

# The logo: the name in a serif face, vermilion on a cream rim, with a small
# gate standing over it.
logo() {
  start_canvas 800 400 xc:none
  SOLID=1
  # the gate, in the same vermilion-on-cream as the letters
  INK_OPTS="-fill $CREAM -stroke $CREAM -strokewidth 22" ink "stroke-linejoin round $(torii_glyph 400 100)"
  INK_OPTS="-fill $VERMILION -stroke none" ink "$(torii_glyph 400 100)"
  INK_OPTS="-fill $INK -stroke none" ink "polygon 306,22 494,22 490,30 310,30"
  INK_OPTS=""
  convert "$CANVAS" -font "$LOGO_FONT" -pointsize 190 -gravity center \
    \( -size 800x400 xc:none -font "$LOGO_FONT" -pointsize 190 -gravity center -fill "$INDIGO" \
    -annotate +8+78 'Tovrin' -blur 0x6 -channel A -evaluate multiply 0.6 +channel \) -compose over -composite \
    -stroke "$CREAM" -strokewidth 26 -fill "$CREAM" -annotate +0+70 'Tovrin' \
    -stroke none -fill "$VERMILION" -annotate +0+70 'Tovrin' "$CANVAS"
  # watercolour mottling inside the letters, then sakura petals around
  convert "$CANVAS" \( "$TMP/tex_800x400.miff" +level 80%,100% \) -compose multiply -composite \
    \( "$CANVAS" -alpha extract \) -alpha off -compose copyopacity -composite "$CANVAS"
  RANDOM=7 PATTERN_SEED=7
  wash "$SAKURA" 1 "push graphic-context translate 140,150 rotate 30 ellipse 0,0 16,10 0,360 pop graphic-context \
    push graphic-context translate 680,130 rotate -20 ellipse 0,0 18,11 0,360 pop graphic-context \
    push graphic-context translate 720,330 rotate 60 ellipse 0,0 12,8 0,360 pop graphic-context" 1 3
  convert "$CANVAS" -depth 8 "$TMP/logo.out.png"
  save_picture "$TMP/logo.out.png" logo 88 "$ALPHA_QUALITY"
}

UI="button panel logo"

# ---------------------------------------------------------------------------
# The advert clip: three frames put together from the pictures above.

# caption FILE TEXT Y SIZE: cream text with an indigo rim, centred at height Y
caption() {
  convert "$1" -font "$CAPTION_FONT" -pointsize "$4" -gravity north \
    -stroke "$INDIGO" -strokewidth 14 -fill "$INDIGO" -annotate "+0+$3" "$2" \
    -stroke none -fill "$CREAM" -annotate "+0+$3" "$2" "$1"
}

advert_1() {
  local f="$TMP/advert_1.miff"
  convert "$(drawn bg_title)" -resize 1080x1920! \( "$(drawn logo)" -resize 900x \) -gravity north -geometry +0+300 -composite "$f"
  caption "$f" "神さまと、恋をする。" 780 88
  caption "$f" "A romance at the shrine" 900 48
  MAGICK_THREAD_LIMIT=1 convert "$f" -filter Lanczos -resize "$SCENE_SIZE" -depth 8 "$TMP/advert_1.out.png"
  save_picture "$TMP/advert_1.out.png" advert_1 "$STILL_QUALITY"
}

advert_2() {
  local f="$TMP/advert_2.miff"
  convert "$(drawn bg_festival)" -resize 1080x1920! \
    \( "$(drawn god1)" -resize 120% \) -gravity southwest -geometry -90+80 -composite \
    \( "$(drawn god2)" -resize 120% \) -gravity southeast -geometry -90+80 -composite "$f"
  caption "$f" "どの神さまと結ばれる？" 130 84
  caption "$f" "Choose the god you walk with" 250 46
  MAGICK_THREAD_LIMIT=1 convert "$f" -filter Lanczos -resize "$SCENE_SIZE" -depth 8 "$TMP/advert_2.out.png"
  save_picture "$TMP/advert_2.out.png" advert_2 "$STILL_QUALITY"
}

advert_3() {
  local f="$TMP/advert_3.miff"
  convert "$(drawn bg_shrine)" -resize 1080x1920! \
    \( "$(drawn heroine)" -resize 115% \) -gravity south -geometry +0+40 -composite \
    \( "$(drawn guide)" -resize 55% \) -gravity southwest -geometry +10+420 -composite \
    \( "$(drawn logo)" -resize 820x \) -gravity north -geometry +0+140 -composite \
    \( "$(drawn button)" -resize 180% \) -gravity south -geometry +0+160 -composite "$f"
  convert "$f" -font "$CAPTION_FONT" -pointsize 64 -gravity south -fill "$CREAM" -annotate +0+198 "いますぐプレイ" "$f"
  caption "$f" "毎日もらえるチケットで物語を読もう" 560 52
  MAGICK_THREAD_LIMIT=1 convert "$f" -filter Lanczos -resize "$SCENE_SIZE" -depth 8 "$TMP/advert_3.out.png"
  save_picture "$TMP/advert_3.out.png" advert_3 "$STILL_QUALITY"
}

ADVERTS="advert_1 advert_2 advert_3"

# ---------------------------------------------------------------------------
# Event stills: full-screen pictures of a route's turning point and of its
# endings, put together from the scenes and figures above and painted over.

# start_from PICTURE: a scene from OUT as the canvas, at the sheet's size
start_from() {
  W=1080
  H=1920
  CANVAS="$TMP/canvas_${PICTURE:-x}.miff"
  convert "$(drawn "$1")" -filter Lanczos -resize "${W}x${H}!" -alpha set "$CANVAS"
}

# place NAME FACE X Y HEIGHT [OPACITY] [TINT]: a figure with its face, its feet
# at X,Y, HEIGHT tall; TINT (a colour) shades it for the light of the scene
place() {
  local name=$1 face=$2 x=$3 y=$4 h=$5 op=${6:-1} tint=${7:-}
  local f="$TMP/place_${PICTURE}_$name.miff"
  if [ "$face" = normal ]; then
    convert "$(drawn "$name")" "$f"
  else
    convert "$(drawn "$name")" "$(drawn "${name}_$face")" -compose over -composite "$f"
  fi
  convert "$f" -resize "x$h" "$f"
  if [ -n "$tint" ]; then
    convert "$f" \( +clone -fill "$tint" -colorize 100 \) -compose multiply -composite \
      \( "$f" -alpha extract \) -alpha off -compose copyopacity -composite "$f"
  fi
  [ "$op" = 1 ] || convert "$f" -channel A -evaluate multiply "$op" +channel "$f"
  local w
  w=$(identify -format '%w' "$f")
  convert "$CANVAS" "$f" -geometry "+$((x - w / 2))+$((y - h))" -compose over -composite "$CANVAS"
}

# bonfire CX BASE_Y SCALE: logs and a tall wash of flame with its light
bonfire() {
  local cx=$1 by=$2 s=$3
  local p="push graphic-context translate $cx,$by scale $s,$s"
  glow "$GOLD" 0.9 80 "$p ellipse 0,-260 330,360 0,360 pop graphic-context"
  wash "$WOOD_DEEP" 1 "$p polygon -220,0 200,-110 220,-80 -200,30 polygon 220,0 -200,-110 -220,-80 200,30 polygon -30,20 -10,-160 20,-160 40,20 pop graphic-context" 2 5
  wash "$VERMILION" 0.95 "$p path 'M -200,-40 C -230,-200 -120,-300 -90,-420 C -60,-300 -20,-360 0,-560 C 30,-380 80,-330 100,-440 C 140,-300 230,-220 200,-40 Z' pop graphic-context" 4 8
  wash "$GOLD" 0.95 "$p path 'M -130,-50 C -150,-170 -70,-240 -50,-330 C -20,-250 10,-280 20,-420 C 50,-290 80,-260 100,-330 C 130,-220 160,-160 130,-50 Z' pop graphic-context" 3 6
  wash "$CREAM" 0.9 "$p path 'M -60,-50 C -70,-130 -20,-170 0,-250 C 20,-170 70,-130 60,-50 Z' pop graphic-context" 2 5
  RANDOM=$cx PATTERN_SEED=$cx
  glow "$GOLD" 1 2 "$(stars 60 $((cx - 300)) $((by - 1100)) $((cx + 300)) $((by - 500)))"
}

# wagasa CX CY R COLOUR: an open paper umbrella seen from below the rim
wagasa() {
  local cx=$1 cy=$2 r=$3 col=$4 k ribs=""
  wash "$col" 0.97 "path 'M $((cx - r)),$cy Q $cx,$((cy - r * 8 / 10)) $((cx + r)),$cy Q $cx,$((cy - r / 5)) $((cx - r)),$cy Z'" 3 8
  wash "$CREAM" 0.9 "path 'M $((cx - r * 45 / 100)),$((cy - r * 3 / 10)) Q $cx,$((cy - r * 55 / 100)) $((cx + r * 45 / 100)),$((cy - r * 3 / 10)) Q $cx,$((cy - r * 35 / 100)) $((cx - r * 45 / 100)),$((cy - r * 3 / 10)) Z'" 2 5
  for k in -4 -3 -2 -1 0 1 2 3 4; do
    ribs+="line $cx,$((cy - r * 4 / 10)) $((cx + k * r / 4)),$((cy - r / 10 + (k * k) * r / 200)) "
  done
  INK_OPTS="-stroke $WOOD_DEEP -strokewidth 3 -fill none" ink "$ribs"
  INK_OPTS="-stroke $WOOD_DEEP -strokewidth 10 -fill none" ink "line $cx,$((cy - r * 4 / 10)) $cx,$((cy + r * 9 / 10))"
  INK_OPTS=""
}

# The turning point of カガリ's route: the town's lanterns, seen from the hill.
ev_kagari_lanterns() {
  start_canvas 1080 1920 "gradient:$INDIGO_DEEP-#4A4F86"
  sky_night 800 260 600
  wash "$INDIGO" 0.95 "path 'M -20,820 C 200,760 420,800 600,760 C 800,720 940,780 1100,760 L 1100,1960 L -20,1960 Z'" 6 12
  # rooftops of the town below, row behind row
  local i roofs="" lights=""
  for ((i = 0; i < 26; i++)); do
    local x=$(((i * 173) % 1100 - 20)) y=$((900 + (i * 37) % 300))
    roofs+="polygon $x,$y $((x + 90)),$y $((x + 70)),$((y - 40)) $((x + 20)),$((y - 40)) "
  done
  wash "$INDIGO_DEEP" 0.9 "$roofs" 2 5
  RANDOM=201 PATTERN_SEED=201
  for ((i = 0; i < 70; i++)); do
    local x=$((RANDOM % 1080)) y=$((860 + RANDOM % 420))
    lights+="circle $x,$y $((x + 6)),$y "
  done
  # lanterns along the streets, curving up toward the shrine
  for ((i = 0; i < 18; i++)); do
    lights+="circle $((540 + (i - 9) * 50)),$((1200 - i * 18 + (i - 9) * (i - 9) * 3)) $((544 + (i - 9) * 50)),$((1200 - i * 18 + (i - 9) * (i - 9) * 3)) "
  done
  glow "$GOLD" 1 14 "$lights"
  glow '#F39A55' 1 2 "$lights"
  # the hill's edge and its stone fence
  wash "$INDIGO_DEEP" 0.97 "path 'M -20,1380 C 300,1330 700,1360 1100,1320 L 1100,1960 L -20,1960 Z'" 4 10
  wash "$STONE_DEEP" 0.7 "rectangle -20,1400 1100,1430 rectangle 100,1380 130,1520 rectangle 400,1380 430,1520 rectangle 700,1380 730,1520 rectangle 1000,1380 1030,1520" 2 4
  glow "$GOLD" 0.8 90 "ellipse 790,1560 240,420 0,360"
  place god1 smile 790 1920 900
  place heroine surprised 320 1920 780 1 '#B9B8D8'
  finish_background ev_kagari_lanterns "$STILL_QUALITY"
}

# カガリ, normal ending: the festival's bonfire burns again.
ev_kagari_normal() {
  start_from bg_shrine_night
  tint "xc:#7A6A8A" 0.35
  bonfire 420 1560 1.0
  # カガリ beside his fire, and people dark against it in front
  place god1 smile 820 1640 820 0.9 '#FFD9A8'
  wash "$INDIGO_DEEP" 0.92 "$(for x in 40 190 340 520 700 880 1040; do echo -n "ellipse $x,1890 110,150 0,360 circle $x,1720 $((x + 46)),1720 "; done)" 3 6
  finish_background ev_kagari_normal "$STILL_QUALITY"
}

# カガリ, happy ending: on the hall's roof under the fireworks.
ev_kagari_happy() {
  start_canvas 1080 1920 "gradient:$INDIGO_DEEP-#6B4A78"
  RANDOM=203 PATTERN_SEED=203
  glow "$CREAM" 0.7 1 "$(stars 60 0 0 1080 900)"
  fireworks "270 330 200 $GOLD" "800 260 240 $SAKURA" "560 640 150 $CREAM" "900 720 110 $GOLD"
  # the town's lights far below and the great roof in front
  glow "$GOLD" 0.6 30 "rectangle -20,1080 1100,1160"
  wash "$INDIGO_DEEP" 0.98 "path 'M -40,1500 Q 540,1380 1120,1500 L 1120,1960 L -40,1960 Z'" 3 8
  wash "$INK" 0.95 "path 'M -40,1480 Q 540,1360 1120,1480 L 1120,1510 Q 540,1390 -40,1510 Z'" 2 4
  INK_OPTS="-stroke #3A3F6E -strokewidth 4 -fill none" ink "$(for x in 0 90 180 270 360 450 540 630 720 810 900 990 1080; do echo -n "line $x,$((1490 - (540 - x) * (540 - x) / 2800 * 0 )) $((x + (x - 540) / 4)),1960 "; done)"
  INK_OPTS=""
  place heroine blush 420 1620 900 1 '#D8C4E0'
  place god1 blush 680 1640 1000 1 '#F2D2C8'
  finish_background ev_kagari_happy "$STILL_QUALITY"
}

# The turning point of ヒサメ's route: with no one praying for rain, he fades.
ev_hisame_fade() {
  start_from bg_shrine
  tint "gradient:#8C9AB4-#C9C2B4" 0.55
  glow "$CREAM" 0.4 60 "ellipse 620,1250 260,520 0,360"
  place god2 sad 640 1760 1120 0.45
  # he comes apart in drops of light that rise
  RANDOM=204 PATTERN_SEED=204
  glow "#CFE6F5" 1 3 "$(stars 60 420 300 860 1700)"
  glow "#CFE6F5" 0.6 10 "$(RANDOM=204 PATTERN_SEED=204; stars 60 420 300 860 1700)"
  place heroine sad 250 1960 900 1 '#D8DCE6'
  finish_background ev_hisame_fade "$STILL_QUALITY"
}

# ヒサメ, normal ending: she dances, and the rain comes back to the town.
ev_hisame_normal() {
  start_from bg_festival_dusk
  tint "gradient:#6E7C9C-#B8C0CC" 0.6
  glow "$CREAM" 0.7 80 "ellipse 700,300 300,160 0,360"
  glow "$GOLD" 0.5 40 "polygon 620,260 780,260 900,1200 500,1200"
  place heroine smile 540 1800 1150 1 '#E4E8F0'
  # her hairpin, a raindrop of glass
  wash "#9FD0E6" 0.95 "path 'M 622,918 Q 634,940 630,952 Q 622,962 614,952 Q 610,940 622,918 Z'" 1 3
  glow "$CREAM" 0.8 6 "circle 622,944 622,934"
  rain ev 180
  RANDOM=205 PATTERN_SEED=205
  glow "$GOLD" 0.8 2 "$(stars 80 0 200 1080 1600)"
  finish_background ev_hisame_normal "$STILL_QUALITY"
}

# ヒサメ, happy ending: one umbrella for two under the drizzle and a rainbow.
ev_hisame_happy() {
  start_from bg_shrine
  tint "gradient:#A8B6C8-#E6E2D8" 0.6
  # the rainbow over the hills
  local c k=0
  for c in '#E88A8A' '#F2B36C' '#F2DC7C' '#9CCB8E' '#8FB6DA' '#A99ACB'; do
    glow "$c" 0.5 6 "path 'M -100,$((1200 + k * 22)) Q 540,$((300 + k * 22)) 1180,$((1200 + k * 22)) L 1180,$((1222 + k * 22)) Q 540,$((322 + k * 22)) -100,$((1222 + k * 22)) Z'"
    k=$((k + 1))
  done
  place heroine blush 340 1900 930
  place god2 smile 730 1920 1060
  wagasa 540 800 480 "$INDIGO_SOFT"
  rain ev 100
  finish_background ev_hisame_happy "$STILL_QUALITY"
}

EVENTS="ev_kagari_lanterns ev_kagari_normal ev_kagari_happy ev_hisame_fade ev_hisame_normal ev_hisame_happy"

# ---------------------------------------------------------------------------

# run_all NAME...: draws the named pictures side by side, at most one per core,
# and fails if any of them failed.
run_all() {
  local jobs_max pids=() names=() t k failed=0
  jobs_max=${PICTURE_JOBS:-$(nproc 2>/dev/null || echo 4)}
  for t in "$@"; do
    while (($(jobs -rp | wc -l) >= jobs_max)); do wait -n || true; done
    (PICTURE=$t "$t") &
    pids+=($!)
    names+=("$t")
  done
  for k in "${!pids[@]}"; do
    if ! wait "${pids[k]}"; then
      echo "make-pictures: drawing ${names[k]} failed" >&2
      failed=1
    fi
  done
  return $failed
}

EVERYTHING=" $BACKGROUNDS $CHARACTERS $ICONS $UI $ADVERTS $EVENTS "
for t in "$@"; do
  if [[ "$EVERYTHING" != *" $t "* ]]; then
    echo "make-pictures: no picture named '$t'; known: $EVERYTHING" >&2
    exit 2
  fi
done

for size in 1080x1920 700x1100 600x700 512x512 800x400; do
  prepare_noise "${size%x*}" "${size#*x}"
done

echo "Drawing into $OUT/"
if (($# > 0)); then
  run_all "$@"
else
  # the advert frames and the event stills are put together from the other
  # pictures, so they come last
  run_all $BACKGROUNDS $CHARACTERS $ICONS $UI
  run_all $ADVERTS $EVENTS
fi
