#!/usr/bin/env bash
# Builds the Debian package as a distribution would (dpkg-buildpackage on a copy of this tree, with the
# build dependencies debian/control names) and prints the path of the .deb as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
tools=(dpkg-dev debhelper fakeroot)
missing=()
for p in "${tools[@]}"; do
  [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true) == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]})) || ! dpkg-checkbuilddeps debian/control 2>/dev/null; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${tools[@]}" >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq --no-install-recommends ./ >/dev/null
fi

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
out=$PWD/build/package
tree=$out/trevanic-$version
rm -rf "$out"
mkdir -p "$tree"
# A clean copy, so the package is built from the sources alone and this tree gets no build files.
tar --exclude=./build --exclude=./.git --exclude=./.cache -cf - . | tar -xf - -C "$tree"
(cd "$tree" && dpkg-buildpackage -b -us -uc) >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log" >&2
  echo "The package did not build; the whole log is $out/build.log" >&2
  exit 1
}
deb=$out/trevanic_${version}_${arch}.deb
[[ -f "$deb" ]] || { echo "dpkg-buildpackage made no $deb" >&2; exit 1; }
echo "$deb"
