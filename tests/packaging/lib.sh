# Shared by the packaging checks; sourced, never run.
# Every check is called as: bash <check>.sh <build dir> <source dir> [...]

set -eu

build=$(cd "${1:?build directory}" && pwd)
source=$(cd "${2:?source directory}" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dlboard-packaging.XXXXXX")
scratch=$(cd "$scratch" && pwd -P)  # as the programs name it in their messages
manifest="$build/install_manifest.txt"

cached() {  # cached <variable>: its value in the build's CMake cache
  sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
# A cross build's programs run through its emulator (qemu-aarch64 for
# arm64), as its other tests do; its package is of the target architecture.
emulator=()
IFS=';' read -ra emulator <<<"$(cached CMAKE_CROSSCOMPILING_EMULATOR)"
debarch=$(cached DLBOARD_DEB_ARCHITECTURE)
[ -n "$debarch" ] || debarch=$(dpkg --print-architecture)

cleanup() {
  # An install (cmake --install, cpack) writes the build tree's install
  # manifest; a sysop's own one from a real install is put back.
  if [ -e "$scratch/manifest.saved" ]; then
    cp -p "$scratch/manifest.saved" "$manifest"
  elif [ -e "$scratch/manifest.none" ]; then
    rm -f "$manifest"
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit 77
}

# Call before anything that installs from the build tree.
keepmanifest() {
  if [ -e "$manifest" ]; then
    cp -p "$manifest" "$scratch/manifest.saved"
  else
    : >"$scratch/manifest.none"
  fi
}

needtool() {  # needtool <command> <Debian package>
  command -v "$1" >/dev/null 2>&1 || fail "needs $1 (Debian package $2)"
}

# Lays out a DOS BBS moved over unchanged under $1: drive C: copied to
# $1/dos/c, the BBS in C:\BBS with its DOS configuration, reached through a
# link named C: in the BBS directory. Prints the BBS directory.
makedosbbs() {
  local drive="$1/dos/c" today
  local bbs="$drive/BBS"
  today=$(date +%m-%d-%Y)
  mkdir -p "$bbs/FILES" "$bbs/graph"
  ln -s "$drive" "$bbs/C:"
  head -c 1234 /dev/zero >"$bbs/FILES/GAME.ZIP"
  local cfg='10\r\nC:\\BBS\\DOWNLOAD.TXT\r\nC:\\BBS\\DLPATH.LST\r\n0\r\n1\r\nR N B C P G F X\r\n'
  printf "$cfg" >"$bbs/dlboard.cfg"
  printf "$cfg" >"$bbs/ulboard.cfg"
  printf 'C:\\BBS\\FILES\\\r\n' >"$bbs/DLPATH.LST"
  printf '(D),JOHN DOE,%s,1,GAME.ZIP\r\n(D),OLD TIMER,01-01-1990,1,GAME.ZIP\r\n(U),JANE ROE,%s,1,GAME.ZIP\r\n' \
    "$today" "$today" >"$bbs/DOWNLOAD.TXT"
  echo "$bbs"
}

# The one row of a bulletin whose only user holds all 1234 bytes in 1 file.
fullrow() {  # fullrow <19-column name>
  printf 'R  1. N%s @POS:21@F[B      1234F] @POS:32@F[C         1F] F[P100.00F]@POS:60@G' "$1"
  local i
  for i in $(seq 20); do printf '\333'; done
  printf 'G\333\r\n'
}

# Runs one program without a terminal in $2 and checks its exit status, its
# console rows on stderr and that nothing reaches stdout.
runboard() {  # runboard <program> <dir> <status> <expected stderr>
  local status=0
  (cd "$2" && TERM=dumb "$1" </dev/null >"$scratch/stdout" 2>"$scratch/stderr") || status=$?
  [ "$status" = "$3" ] || { cat "$scratch/stderr" >&2; fail "$1 in $2 exited $status, not $3"; }
  [ ! -s "$scratch/stdout" ] || fail "$1 wrote to stdout"
  printf '%s' "$4" >"$scratch/stderr.expected"
  cmp -s "$scratch/stderr" "$scratch/stderr.expected" ||
    { diff "$scratch/stderr.expected" "$scratch/stderr" >&2 || true; fail "$1: console rows differ"; }
}

# Shows the DOS BBS's download bulletin with boardview as a caller sees it:
# the display codes gone, the style tokens (plain letters here) pushing the
# bar past column 80, where it wraps.
checkboardview() {  # checkboardview <boardview> <bulletin>
  [ -x "$1" ] || fail "no boardview at $1"
  local status=0
  blocks() { printf '\xe2\x96\x88%.0s' $(seq "$1"); }
  { printf 'R  1. NJOHN DOE            F[B      1234F] F[C         1F] F[P100.00F]G'; blocks 9; echo
    blocks 11; printf 'G'; blocks 1; echo; } >"$scratch/view.expected"
  "$1" --plain "$2" >"$scratch/view.out" 2>"$scratch/view.err" || status=$?
  [ "$status" = 0 ] || { cat "$scratch/view.err" >&2; fail "boardview exited $status"; }
  [ ! -s "$scratch/view.err" ] || { cat "$scratch/view.err" >&2; fail "boardview wrote to stderr"; }
  cmp -s "$scratch/view.expected" "$scratch/view.out" ||
    { diff "$scratch/view.expected" "$scratch/view.out" >&2 || true; fail "boardview shows the bulletin otherwise"; }
}

# Runs both programs of bindir $1 on a DOS BBS and on an empty directory and
# compares their bulletins byte for byte; then the demo BBS, where present.
checkboardlog() {  # checkboardlog <boardlog>: one Synchronet daily log into the transfer log
  local logs="$scratch/sbbslogs" status=0
  mkdir -p "$logs"
  printf '%s\r\n' '@  09:14a  Mon Jan 06 2025            Node   1' \
    '++ (0012)  Joe Caller                 Logon 4711 - 1' \
    'D- downloaded GAME.ZIP (3000 bytes) from Main Files' >"$logs/010625.log"
  "$1" synchronet "$logs" </dev/null >"$scratch/boardlog.out" 2>"$scratch/boardlog.err" || status=$?
  [ "$status" = 0 ] || { cat "$scratch/boardlog.err" >&2; fail "boardlog exited $status"; }
  printf '(D),Joe Caller,01-06-2025,09:14,GAME.ZIP\r\n' | cmp - "$scratch/boardlog.out" ||
    fail "boardlog wrote: $(cat "$scratch/boardlog.out")"
  [ "$(cat "$scratch/boardlog.err")" = "Written 1 download and 0 uploads from 1 log; 0 lines not understood" ] ||
    fail "boardlog's rows: $(cat "$scratch/boardlog.err")"
}

checkprograms() {  # checkprograms <bindir>
  local bin="$1" bbs program word
  [ -x "$bin/dlboard" ] && [ -x "$bin/ulboard" ] && [ -x "$bin/boardview" ] && [ -x "$bin/boardlog" ] ||
    fail "no programs in $bin"
  if [ ${#emulator[@]} -gt 0 ]; then
    # Scripts of the same names that start them through the emulator.
    mkdir -p "$scratch/emulated"
    for program in dlboard ulboard boardview boardlog; do
      {
        printf '#!/bin/sh\nexec'
        for word in "${emulator[@]}"; do printf " '%s'" "$word"; done
        printf " '%s' \"\$@\"\n" "$bin/$program"
      } >"$scratch/emulated/$program"
      chmod +x "$scratch/emulated/$program"
    done
    bin=$scratch/emulated
  fi
  bbs=$(makedosbbs "$scratch/bbs")

  runboard "$bin/dlboard" "$bbs" 0 $'Processing download.txt [4    ]\nSorting users.\nWriting bulletin(s).\n'
  runboard "$bin/ulboard" "$bbs" 0 $'Processing download.txt [4    ]\nSorting users.\nWriting bulletin(s)\n'
  fullrow 'JOHN DOE           ' >"$scratch/dndat1"
  fullrow 'JANE ROE           ' >"$scratch/updat1"
  cmp "$scratch/dndat1" "$bbs/graph/dndat1" || fail "dlboard's bulletin differs"
  cmp "$scratch/updat1" "$bbs/graph/updat1" || fail "ulboard's bulletin differs"
  checkboardview "$bin/boardview" "$bbs/graph/dndat1"
  [ "$(ls -A "$bbs/graph")" = "$(printf 'dndat1\nupdat1')" ] || fail "stray files in graph/: $(ls -A "$bbs/graph")"

  checkboardlog "$bin/boardlog"

  mkdir "$scratch/empty"
  runboard "$bin/dlboard" "$scratch/empty" 255 \
    "Error opening cfgfile"$'\n'"  \"$scratch/empty/dlboard.cfg\": No such file or directory"$'\n'
  runboard "$bin/ulboard" "$scratch/empty" 255 \
    "Error opening cfgfile"$'\n'"  \"$scratch/empty/ulboard.cfg\": No such file or directory"$'\n'

  if [ -f "$source/demo/run" ]; then
    TERM=dumb bash "$source/demo/run" --bindir "$bin" </dev/null >"$scratch/demo.out" 2>&1 ||
      { cat "$scratch/demo.out" >&2; fail "demo/run --bindir $bin failed"; }
  else
    echo "note: no demo/run yet; checked on the DOS BBS only"
  fi
}
