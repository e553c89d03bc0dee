#!/usr/bin/env bash
# Builds the two .deb packages from a built tree, unpacks each into a scratch root and checks them:
# their dependencies, their files, lintian's and appstreamcli's verdicts, the renderer's bash
# completion, and the unpacked programs running.
#   package_test.sh BUILD_DIR WORK_DIR [both|renderer]   (renderer: the build has no window)
set -euo pipefail
shopt -s nullglob  # a renderer-only build has no window files to list
build=$1
work=$2
packages=${3:-both}
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/../support/own_home.sh"
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
renderer=$(find "$work" -maxdepth 1 -name 'plant-render_*.deb')
window=$(find "$work" -maxdepth 1 -name 'plant_*.deb')
both() { [ "$packages" = both ]; }
if both; then
  [ -f "$renderer" ] && [ -f "$window" ] || fail "expected plant-render_*.deb and plant_*.deb, got: $(ls "$work")"
else
  [ -f "$renderer" ] && [ -z "$window" ] || fail "expected plant-render_*.deb alone, got: $(ls "$work")"
fi
echo "built $(ls "$work" | grep '\.deb$' | tr '\n' ' ')"

# The renderer installs without Qt; the window needs Qt and the renderer of its own version. Both
# lists come from dpkg-shlibdeps, so each names the C library.
version=$(dpkg-deb --field "$renderer" Version)
renderDepends=$(dpkg-deb --field "$renderer" Depends)
[[ $renderDepends == *libc6* ]] || fail "plant-render's Depends lacks what dpkg-shlibdeps finds: $renderDepends"
[[ $renderDepends != *libqt* ]] || fail "plant-render depends on Qt: $renderDepends"
if both; then
  windowDepends=$(dpkg-deb --field "$window" Depends)
  [[ $windowDepends == *libqt6* ]] || fail "plant records no Qt dependency: $windowDepends"
  [[ $windowDepends == *"plant-render (= $version)"* ]] || fail "plant does not depend on plant-render (= $version): $windowDepends"

  # The window opens wherever plant installs, even without recommended packages: it depends on the
  # package that holds Qt's X11 platform plugin, whichever that is, and recommends Qt's Wayland plugins.
  relations() { tr ',|' '\n\n' <<<"$1" | sed 's/(.*//; s/^ *//; s/ *$//'; }
  x11Plugin=$(dpkg -S '*/qt6/plugins/platforms/libqxcb.so' | head -1 | cut -d: -f1)
  relations "$windowDepends" | grep -qx "$x11Plugin" || fail "plant does not depend on $x11Plugin, which holds Qt's X11 platform plugin: $windowDepends"
  windowRecommends=$(dpkg-deb --field "$window" Recommends)
  relations "$windowRecommends" | grep -qx qt6-wayland || fail "plant does not recommend qt6-wayland: $windowRecommends"
fi

# Each package's files, and none in both (dpkg would refuse to install the second).
dpkg -x "$renderer" "$work/renderer"
mkdir -p "$work/window"
both && dpkg -x "$window" "$work/window"
grep -q '^HELP2MAN:FILEPATH=.*help2man$' "$build/CMakeCache.txt" && manPages=yes || manPages=no
expect() {
  local root=$1 file
  shift
  for file in "$@"; do
    [ -f "$work/$root/$file" ] || fail "$(basename "$root") lacks /$file"
  done
}
expect renderer usr/bin/plant-render usr/share/bash-completion/completions/plant-render \
                usr/share/metainfo/org.example.plant_render.metainfo.xml \
                usr/share/doc/plant-render/copyright usr/share/doc/plant-render/changelog.Debian.gz
both && expect window usr/bin/plant usr/share/applications/plant.desktop usr/share/icons/hicolor/scalable/apps/plant.svg \
                      usr/share/metainfo/org.example.plant.metainfo.xml \
                      usr/share/doc/plant/copyright usr/share/doc/plant/changelog.Debian.gz
if [ $manPages = yes ]; then
  expect renderer usr/share/man/man1/plant-render.1.gz
  both && expect window usr/share/man/man1/plant.1.gz
  # Each page has the sections of a Debian manual page, and its exit statuses in theirs alone; the
  # window's names its keys in a section of their own.
  for page in renderer/usr/share/man/man1/plant-render.1.gz $(both && echo window/usr/share/man/man1/plant.1.gz); do
    sections=$(zcat "$work/$page" | sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' | tr '\n' ' ')
    expected="OPTIONS EXIT STATUS ENVIRONMENT FILES "
    [[ $page == window/* ]] && expected="OPTIONS KEYS EXIT STATUS ENVIRONMENT FILES "
    [[ $sections == *"$expected"* ]] || fail "$(basename "$page") has the sections: $sections"
    options=$(zcat "$work/$page" | sed -n '/^\.SH OPTIONS/,/^\.SH /p')
    [[ $options != *"Exit status"* ]] || fail "$(basename "$page") says its exit statuses among the options"
  done
  if both; then
    keys=$(zcat "$work/window/usr/share/man/man1/plant.1.gz" | sed -n '/^\.SH KEYS/,/^\.SH /p')
    for key in Ctrl+S Ctrl+C Escape; do
      [[ $keys == *"$key"* ]] || fail "plant.1.gz does not name $key among its keys"
    done
  fi
else
  echo "help2man was missing when the build was configured: manual pages not checked"
fi
shared=$(comm -12 <(cd "$work/renderer" && find . -type f | sort) <(cd "$work/window" && find . -type f | sort))
[ -z "$shared" ] || fail "files in both packages: $shared"

# The window speaks Russian, and says so where it is listed.
windowMetadata=$work/window/usr/share/metainfo/org.example.plant.metainfo.xml
if both; then
  desktop=$work/window/usr/share/applications/plant.desktop
  desktop-file-validate "$desktop"
  for key in 'Name\[ru\]' 'Comment\[ru\]'; do
    grep -q "^$key=." "$desktop" || fail "the desktop entry has no ${key//\\/}"
  done
  for element in name summary; do
    grep -q "<$element xml:lang=\"ru\">" "$windowMetadata" || fail "the AppStream metadata has no Russian $element"
  done
fi
# The metadata names no web address but those the build was given: AppStream's validation fetches
# each, and a screenshot the home page does not serve fails it.
homepage=$(sed -n 's/^PLANT_HOMEPAGE:STRING=//p' "$build/CMakeCache.txt")
screenshot=$(sed -n 's/^PLANT_SCREENSHOT_URL:STRING=//p' "$build/CMakeCache.txt")
for metadata in "$work"/{renderer,window}/usr/share/metainfo/*.xml; do
  while read -r address; do
    [ "$address" = "$homepage" ] || [ "$address" = "$screenshot" ] ||
      fail "$(basename "$metadata") names $address, which the build was not given"
  done < <(grep -oE 'https?://[^<"[:space:]]+' "$metadata")
done
if command -v appstreamcli >/dev/null; then
  # Every hint, pedantic ones too, on each package's metadata; then the whole window tree, so that
  # the metadata's launchable is checked against the desktop entry.
  for metadata in "$work"/{renderer,window}/usr/share/metainfo/*.xml; do
    said=$(appstreamcli validate --pedantic --no-net --format yaml "$metadata") || fail "appstreamcli refuses $metadata"
    [ -z "$said" ] || fail "appstreamcli has hints on $(basename "$metadata"): $said"
  done
  ! both || appstreamcli validate-tree --no-net "$work/window" || fail "appstreamcli finds fault with the window's tree"
else
  echo "appstreamcli is not installed: AppStream metadata not validated"
fi
if command -v lintian >/dev/null; then
  lintian --pedantic --fail-on error,warning,info,pedantic --display-info "$renderer" ${window:+"$window"} ||
    fail "lintian has something to say"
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
  for option in $("$work/renderer/usr/bin/plant-render" --help | grep -oE '^ +(-[a-zA-Z],)?--[a-z-]+' | sed 's/.*--/--/'); do
    grep -qx -- "$option" <<<"$offered" || fail "the completion does not offer $option"
  done
  [ "$(complete_line --scratch-dir '')" = "scratch" ] || fail "--scratch-dir completes more than directories"
  [ "$(complete_line --replay '' | tr '\n' ' ')" = "old.png scratch " ] || fail "--replay completes other than PNG files"
  [ "$(complete_line --output '' | tr '\n' ' ')" = "old.png scratch " ] || fail "--output completes other than PNG files"
  [ "$(complete_line --trace '' | wc -l)" = 3 ] || fail "--trace does not complete every file"
else
  bash -n "$completion"
  echo "bash-completion is not installed: completion only parsed"
fi

for program in plant-render $(both && echo plant); do
  root=$work/renderer
  [ $program = plant ] && root=$work/window
  said=$(env -u DISPLAY "$root/usr/bin/$program" --version)
  echo "installed: $said"
  [ "$said" = "$program ${version%-*}" ] || fail "unexpected version from the unpacked $program"
done
