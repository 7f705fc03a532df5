# Sourced by the benchmarks: the 7680 x 4320 picture they all start from, made here (nothing is
# downloaded). make_photo DIR leaves DIR/base.v (vips) and DIR/base.ppm.
make_photo() {
  local p=$1 im=/usr/bin/convert-im6.q16
  # A smooth fractal scaled up, with grain like a photograph's: neither flat nor pure noise.
  "$im" -seed 7 -size 960x540 plasma:fractal -blur 0x2 -depth 8 "$p/small.ppm"
  vips resize "$p/small.ppm" "$p/big.v" 8
  vips gaussnoise "$p/noise.v" 7680 4320 --mean 0 --sigma 5
  vips add "$p/big.v" "$p/noise.v" "$p/sum.v"
  vips cast "$p/sum.v" "$p/cast.v" uchar
  vips copy "$p/cast.v" "$p/base.v" --interpretation srgb
  vips copy "$p/base.v" "$p/base.ppm"
}

# new_photo_folder DIR: false when DIR holds the pictures of an earlier run (DIR/.done); otherwise DIR
# made afresh with the 8K picture in it, for the caller to make its own pictures from and then
# touch DIR/.done.
new_photo_folder() {
  local p=$1
  [[ -f $p/.done ]] && return 1
  rm -rf "$p" && mkdir -p "$p"
  echo "making the test pictures in $p ..." >&2
  make_photo "$p"
}
