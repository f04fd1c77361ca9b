#!/usr/bin/env bash
# Builds the packages of one commit twice, from two clones in folders of different names, and
# compares what they give: the Debian package and its program, the Windows installer, the portable
# zip and the Windows program. Run by hand: it takes two builds of each (the Windows libraries come
# from their cache).
#   check-reproducible.sh [COMMIT]   (HEAD by default)
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse "${1:-HEAD}")
work=$(mktemp -d "${TMPDIR:-/tmp}/peerglow-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
sides=(first "second, elsewhere")
for side in "${sides[@]}"; do
  echo "=== building $commit in $work/$side"
  git clone -q . "$work/$side"
  git -C "$work/$side" checkout -q "$commit"
  (cd "$work/$side" && bash scripts/package.sh >/dev/null && bash scripts/package.sh --windows >/dev/null)
  mkdir -p "$work/$side/deb"
  dpkg-deb -x "$work/$side"/build/package/peerglow_*.deb "$work/$side/deb"
done

different=0
compare() {
  local name=$1 a=$work/${sides[0]}/$2 b=$work/${sides[1]}/$2
  if cmp -s "$a" "$b"; then
    echo "identical  $(sha256sum <"$a" | cut -c1-16)  $name"
  else
    echo "DIFFERENT  $(cmp -l "$a" "$b" 2>/dev/null | wc -l) bytes  $name"
    different=1
  fi
}
compare ".deb" "$(cd "$work/${sides[0]}" && ls build/package/peerglow_*.deb)"
compare "/usr/bin/peerglow in the .deb" deb/usr/bin/peerglow
compare "Windows installer" "$(cd "$work/${sides[0]}" && ls build/windows-package/peerglow-*-setup.exe)"
compare "Windows portable zip" "$(cd "$work/${sides[0]}" && ls build/windows-package/peerglow-*-portable.zip)"
compare "peerglow.exe" build/windows-package/stage/Peerglow/bin/peerglow.exe
exit $different
