#!/usr/bin/env bash
# The renderer builds where Qt is not installed: a build with the window left out, and Qt made
# unfindable, configures with its tests and builds plant-render, which links nothing of Qt.
#   renderer_without_qt.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

cmake -S "$source" -B "$work" -DPLANT_WINDOW=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DPLANT_BUILD_BENCHMARKS=OFF \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "the build without Qt does not configure"; }
cmake --build "$work" --target plant-render -j 2 >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; fail "plant-render does not build without Qt"; }
! grep -q '^Qt6_DIR:PATH=/' "$work/CMakeCache.txt" || fail "the build found Qt"
! ldd "$work/bin/plant-render" | grep -qi qt || fail "plant-render links Qt"
"$work/bin/plant-render" --answer 1 --clock 43200.25 --size 64x48 --digest >/dev/null || fail "plant-render does not draw"
echo "plant-render builds and draws without Qt"
