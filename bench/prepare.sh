# Sourced by the benchmarks that build their programs and make their own pictures, after they set
# `root` to the source tree.
# shellcheck source=photo.sh
source "$root/bench/photo.sh"

# prepare_bench NAME TARGET...: builds TARGET... of the release preset and goes to the source tree;
# sets `work` (BENCH_WORK, else build/bench-NAME, made here) and `pairs` (BENCH_PAIRS, else 5).
prepare_bench() {
  local name=$1
  shift
  cd "$root"
  pairs=${BENCH_PAIRS:-5}
  work=${BENCH_WORK:-$root/build/bench-$name}
  cmake --preset release >/dev/null
  cmake --build --preset release -j 2 --target "$@" >/dev/null
  mkdir -p "$work"
}

# begin_pictures DIR [FILE...]: false when DIR holds the pictures of an earlier run (marked by
# DIR/.done, and each FILE there). Else DIR is emptied and given the photo they are made from
# (make_photo); the caller makes its pictures and then marks them with `touch DIR/.done`.
begin_pictures() {
  local p=$1 file made=yes
  shift
  for file in .done "$@"; do [[ -f $p/$file ]] || made=; done
  [[ -n $made ]] && return 1
  rm -rf "$p" && mkdir -p "$p"
  echo "making the test pictures in $p ..." >&2
  make_photo "$p"
}
