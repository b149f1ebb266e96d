#!/usr/bin/env bash
# The builds on the demo BBSes: Linux x86-64, Linux arm64 (under
# qemu-aarch64), Linux armhf (under qemu-arm) and Windows x86-64 (under
# wine) each run the programs of every demo without a console on a copy of
# the same BBS, and the files they write, their console rows (stderr), what
# they print on stdout and their exit statuses must be the same, byte for
# byte. Each build's emulator is the one its CMake cache names. With KEEP=1
# the scratch directory with every run's results is kept.
#
#   bash tests/platforms/samebytes.sh BUILD...     (default: build/release
#                                    build/arm64 build/armhf build/windows)
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -gt 0 ] || set -- "$source/build/release" "$source/build/arm64" "$source/build/armhf" \
  "$source/build/windows"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dlboard-samebytes.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The demos, one a line: name | the command that lays its BBS out in @DIR@
# (words split at blanks; @SOURCE@ is the source tree) | the runs made in
# it, in order, each a program and its arguments (';' between) | the files
# compared afterwards, as globs relative to the BBS.
# The demo BBS is DOS text, its download directories named relative to the
# BBS (FILES\MAIN\), as C:\ on Windows is the root of a drive.
# The web demo is the same BBS with the JSON rankings and the first
# bulletin's web page beside the bulletins.
demos=(
  "bbs|bash @SOURCE@/packaging/windowsdemo.sh @SOURCE@ @DIR@|dlboard;ulboard|graph/*"
  "bbs-all-sizes|bash @SOURCE@/packaging/windowsdemo.sh @SOURCE@ @DIR@|dlboard --all --sizes human;ulboard --all --sizes human|graph/*"
  "bbs-days|bash @SOURCE@/packaging/windowsdemo.sh @SOURCE@ @DIR@|dlboard --days 3660;ulboard --days 7|graph/*"
  "web|bash @SOURCE@/packaging/windowsdemo.sh @SOURCE@ @DIR@|dlboard --json dlboard.json;ulboard --json ulboard.json;boardview --html dndat1.html graph/dndat1|graph/* dlboard.json ulboard.json dndat1.html"
  # The Synchronet board: boardlog's transfer log of its daily logs, and
  # the bulletins made of it.
  "sbbs|bash @SOURCE@/demo/sbbs/layout @DIR@|boardlog synchronet --out download.txt data/logs;dlboard;ulboard|download.txt graph/*"
)

# Runs one demo on one build and writes what it gave to $work.result.
rundemo() {  # rundemo <build> <bbs laid out> <work> <runs> <compared globs>
  local build=$1 bbs=$2 work=$3 runs=$4 globs=$5 suffix="" status run file
  local -a emulator words
  IFS=';' read -ra emulator <<<"$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build/CMakeCache.txt")"
  [ -f "$build/dlboard.exe" ] && suffix=.exe
  cp -a "$bbs" "$work"
  : >"$work.result"
  IFS=';' read -ra runs <<<"$runs"
  local n=0
  for run in "${runs[@]}"; do
    n=$((n + 1))
    read -ra words <<<"$run"
    local program=${words[0]}
    [ -f "$build/$program$suffix" ] || fail "no $program$suffix in $build"
    status=0
    (cd "$work" && env -u TERM "${emulator[@]}" "$build/$program$suffix" "${words[@]:1}" </dev/null \
       >"$work.$n.out" 2>"$work.$n.err") || status=$?
    case "$program" in
      dlboard | ulboard) [ ! -s "$work.$n.out" ] || fail "$(basename "$build"): $program wrote to stdout" ;;
    esac
    {
      echo "$run: exit status $status"
      echo "$program console rows:"; cat "$work.$n.err"
      echo "$program stdout:"; od -An -c "$work.$n.out"
    } >>"$work.result"
  done
  (cd "$work" && for file in $globs; do
     [ -f "$file" ] || continue
     echo "file $file:"
     od -An -c "$file"
   done) >>"$work.result"
}

builds=()
for build in "$@"; do
  builds+=("$(cd "$build" && pwd)")
done
for demo in "${demos[@]}"; do
  IFS='|' read -r demoname layout runs globs <<<"$demo"
  read -ra words <<<"$layout"
  for i in "${!words[@]}"; do
    words[$i]=${words[$i]//@SOURCE@/$source}
    words[$i]=${words[$i]//@DIR@/$scratch/$demoname}
  done
  "${words[@]}" >"$scratch/$demoname.layout" 2>&1 || { cat "$scratch/$demoname.layout" >&2; fail "$demoname: laying it out failed"; }
  first=""
  for build in "${builds[@]}"; do
    name=$(basename "$build")
    work=$scratch/$demoname-$name
    rundemo "$build" "$scratch/$demoname" "$work" "$runs" "$globs"
    if [ -z "$first" ]; then
      first=$name
      # The first build must run the demo through: every run succeeds and
      # each glob finds a file.
      ! grep -q ': exit status [1-9][0-9]*$' "$work.result" ||
        { cat "$work.result" >&2; fail "$demoname on $name: a run failed"; }
      for glob in $globs; do
        (cd "$work" && compgen -G "$glob" >/dev/null) || fail "$demoname on $name wrote no $glob"
      done
    elif ! cmp -s "$scratch/$demoname-$first.result" "$work.result"; then
      diff "$scratch/$demoname-$first.result" "$work.result" >&2 || true
      fail "$demoname: $name differs from $first"
    fi
    echo "$demoname on $name: $(grep -c '^file ' "$work.result") files," \
      "exit statuses $(sed -n 's/.*: exit status //p' "$work.result" | tr '\n' ' ')"
  done
done
echo "same bytes on $# builds: ok"
