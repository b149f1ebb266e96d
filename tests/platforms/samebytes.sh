#!/usr/bin/env bash
# The three builds on one demo BBS: Linux x86-64, Linux arm64 (under
# qemu-aarch64) and Windows x86-64 (under wine) each run dlboard and ulboard
# without a console on a copy of the same BBS, and their bulletins, their
# console rows (on stderr) and their exit statuses must be the same, byte
# for byte; so must boardlog's transfer log of the demo's Synchronet board. Each build's emulator is the one its CMake cache names. With
# KEEP=1 the scratch directory with every run's results is kept.
#
#   bash tests/platforms/samebytes.sh BUILD...     (default: build/release
#                                                  build/arm64 build/windows)
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -gt 0 ] || set -- "$source/build/release" "$source/build/arm64" "$source/build/windows"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dlboard-samebytes.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# One BBS for all: DOS text, its download directories named relative to
# the BBS (FILES\MAIN\), as C:\ on Windows is the root of a drive.
bash "$source/packaging/windowsdemo.sh" "$source" "$scratch/bbs" >/dev/null

first=""
for build in "$@"; do
  build=$(cd "$build" && pwd)
  name=$(basename "$build")
  IFS=';' read -ra emulator <<<"$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build/CMakeCache.txt")"
  suffix=""
  [ -f "$build/dlboard.exe" ] && suffix=.exe
  work=$scratch/$name
  cp -a "$scratch/bbs" "$work"
  : >"$work.result"
  for program in dlboard ulboard; do
    [ -f "$build/$program$suffix" ] || fail "no $program$suffix in $build"
    status=0
    (cd "$work" && env -u TERM "${emulator[@]}" "$build/$program$suffix" </dev/null \
       >"$work.$program.out" 2>"$work.$program.err") || status=$?
    echo "$program exit status $status" >>"$work.result"
    [ ! -s "$work.$program.out" ] || fail "$name: $program wrote to stdout"
    { echo "$program console rows:"; cat "$work.$program.err"; } >>"$work.result"
  done
  for bulletin in "$work"/graph/*; do
    { echo "bulletin $(basename "$bulletin"):"; od -An -c "$bulletin"; } >>"$work.result"
  done
  # boardlog on the Linux demo's Synchronet board (made once): the same
  # transfer log, summary row and exit status from every build.
  [ -d "$scratch/sbbsdemo" ] || bash "$source/demo/run" --layout-only --keep "$scratch/sbbsdemo" >/dev/null
  cp -a "$scratch/sbbsdemo/sbbs" "$work/sbbs"
  status=0
  (cd "$work/sbbs/bbs" && env -u TERM "${emulator[@]}" "$build/boardlog$suffix" synchronet \
     --out download.txt ../data/logs </dev/null >"$work.boardlog.out" 2>"$work.boardlog.err") || status=$?
  { echo "boardlog exit status $status"; echo "boardlog summary: $(head -1 "$work.boardlog.err")"
    echo "transfer log:"; od -An -c "$work/sbbs/bbs/download.txt"; } >>"$work.result"
  if [ -z "$first" ]; then
    first=$name
    grep -q 'dlboard exit status 0' "$work.result" || { cat "$work.result" >&2; fail "$name: dlboard failed"; }
    [ -s "$work/graph/dndat1" ] || fail "$name wrote no dndat1"
  elif ! cmp -s "$scratch/$first.result" "$work.result"; then
    diff "$scratch/$first.result" "$work.result" >&2 || true
    fail "$name differs from $first"
  fi
  echo "$name: $(ls "$work/graph" | tr '\n' ' ')exit statuses $(grep -c 'exit status 0' "$work.result")x0"
done
echo "same bytes on $# builds: ok"
