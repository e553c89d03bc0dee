#!/usr/bin/env bash
# Builds the two .deb packages from a built tree, unpacks each into a scratch root and checks them:
# their dependencies, their files, lintian's and appstreamcli's verdicts, the renderer's bash
# completion, and the unpacked programs running.
#   package_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/../support/own_home.sh"
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
renderer=$(find "$work" -maxdepth 1 -name 'plant-render_*.deb')
window=$(find "$work" -maxdepth 1 -name 'plant_*.deb')
[ -f "$renderer" ] && [ -f "$window" ] || fail "expected plant-render_*.deb and plant_*.deb, got: $(ls "$work")"
echo "built $(basename "$renderer") and $(basename "$window")"

# The renderer installs without Qt; the window needs Qt and the renderer of its own version. Both
# lists come from dpkg-shlibdeps, so each names the C library.
version=$(dpkg-deb --field "$renderer" Version)
renderDepends=$(dpkg-deb --field "$renderer" Depends)
windowDepends=$(dpkg-deb --field "$window" Depends)
[[ $renderDepends == *libc6* ]] || fail "plant-render's Depends lacks what dpkg-shlibdeps finds: $renderDepends"
[[ $renderDepends != *libqt* ]] || fail "plant-render depends on Qt: $renderDepends"
[[ $windowDepends == *libqt6* ]] || fail "plant records no Qt dependency: $windowDepends"
[[ $windowDepends == *"plant-render (= $version)"* ]] || fail "plant does not depend on plant-render (= $version): $windowDepends"

# Each package's files, and none in both (dpkg would refuse to install the second).
dpkg -x "$renderer" "$work/renderer"
dpkg -x "$window" "$work/window"
grep -q '^HELP2MAN:FILEPATH=.*help2man$' "$build/CMakeCache.txt" && manPages=yes || manPages=no
expect() {
  local root=$1 file
  shift
  for file in "$@"; do
    [ -f "$work/$root/$file" ] || fail "$(basename "$root") lacks /$file"
  done
}
expect renderer usr/bin/plant-render usr/share/bash-completion/completions/plant-render \
                usr/share/doc/plant-render/copyright usr/share/doc/plant-render/changelog.Debian.gz
expect window usr/bin/plant usr/share/applications/plant.desktop usr/share/icons/hicolor/scalable/apps/plant.svg \
              usr/share/metainfo/org.example.plant.metainfo.xml \
              usr/share/doc/plant/copyright usr/share/doc/plant/changelog.Debian.gz
if [ $manPages = yes ]; then
  expect renderer usr/share/man/man1/plant-render.1.gz
  expect window usr/share/man/man1/plant.1.gz
else
  echo "help2man was missing when the build was configured: manual pages not checked"
fi
shared=$(comm -12 <(cd "$work/renderer" && find . -type f | sort) <(cd "$work/window" && find . -type f | sort))
[ -z "$shared" ] || fail "files in both packages: $shared"

desktop-file-validate "$work/window/usr/share/applications/plant.desktop"
if command -v appstreamcli >/dev/null; then
  # The whole unpacked tree, so that the metadata's launchable is checked against the desktop entry.
  appstreamcli validate-tree --no-net "$work/window" || fail "appstreamcli finds fault with the metadata"
else
  echo "appstreamcli is not installed: AppStream metadata not validated"
fi
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --display-info "$renderer" "$window" || fail "lintian reports errors or warnings"
else
  echo "lintian is not installed: packages not linted"
fi

# The completion offers every option the renderer knows, and directories only for --scratch-dir.
completion=$work/renderer/usr/share/bash-completion/completions/plant-render
if [ -f /usr/share/bash-completion/bash_completion ]; then
  complete_line() {  # the candidates offered for the words "$@" with the cursor after the last one
    (cd "$work/completion-files" && bash --norc -c '
      source /usr/share/bash-completion/bash_completion
      source "$1"
      shift
      COMP_WORDS=(plant-render "$@")
      COMP_CWORD=$#
      COMP_LINE="${COMP_WORDS[*]}"
      COMP_POINT=${#COMP_LINE}
      _plant_render plant-render "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$@" 2>/dev/null)
  }
  mkdir -p "$work/completion-files/scratch" && touch "$work/completion-files/"{old.png,dots.bin}
  offered=$(complete_line --)
  for option in $("$work/renderer/usr/bin/plant-render" --help | grep -oE '^ +(-h,)?--[a-z-]+' | sed 's/.*--/--/'); do
    grep -qx -- "$option" <<<"$offered" || fail "the completion does not offer $option"
  done
  [ "$(complete_line --scratch-dir '')" = "scratch" ] || fail "--scratch-dir completes more than directories"
  [ "$(complete_line --replay '' | tr '\n' ' ')" = "old.png scratch " ] || fail "--replay completes other than PNG files"
  [ "$(complete_line --output '' | wc -l)" = 3 ] || fail "--output does not complete every file"
else
  bash -n "$completion"
  echo "bash-completion is not installed: completion only parsed"
fi

for program in plant-render plant; do
  root=$work/renderer
  [ $program = plant ] && root=$work/window
  said=$(env -u DISPLAY "$root/usr/bin/$program" --version)
  echo "installed: $said"
  [ "$said" = "$program ${version%-*}" ] || fail "unexpected version from the unpacked $program"
done
