#!/usr/bin/env bash
# The Windows programs on a real terminal: each runs under wine in a pane of
# a private tmux server, where wine shows the Win32 console's colours as
# ANSI sequences (colour 11 as SGR 96, 15 as 97). The screen each leaves is
# compared row by row, with its colours, against what must stand there.
# Each run starts from a fresh row: wine's console does not know where the
# terminal's cursor stood before the program started.
#
# boardview.exe is shown a bulletin there too: in colour, as the console
# takes virtual-terminal sequences.
#
# usage: run_windows_terminal_tests.sh DLBOARD.EXE ULBOARD.EXE BOARDVIEW.EXE EMULATOR...
set -u
if [ $# -lt 4 ]; then
  echo "usage: $0 DLBOARD.EXE ULBOARD.EXE BOARDVIEW.EXE EMULATOR..." >&2
  exit 2
fi
dlboard=$1 ulboard=$2 boardview=$3
shift 3
emulator=("$@")
source "$(dirname "$0")/lib.sh"
terminalsetup dlboard-winterminal

today=$(date +%m-%d-%Y)
mkdir -p "$scratch/bbs/graph" "$scratch/bbs/files"
head -c 1000 /dev/zero >"$scratch/bbs/files/GAME.ZIP"
for program in dlboard ulboard; do
  printf '10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n' >"$scratch/bbs/$program.cfg"
done
printf 'files\\\r\n' >"$scratch/bbs/dlpath.txt"
printf '(D),ANN,%s,1,GAME.ZIP\r\n(U),BOB,%s,1,GAME.ZIP\r\n(D),CAL,%s,1,GAME.ZIP\r\n' \
  "$today" "$today" "$today" >"$scratch/bbs/log.txt"

# shows <name> <program>: the screen after one run in a fresh 80x24 pane,
# with its escape sequences. wine hands the console's last bytes (the
# colour given back) to the terminal from a process of its own, which may
# lag behind the program's exit on a busy machine: the shell waits a moment
# before it writes the status row.
shows() {
  local name=$1 program=$2 command word
  command="cd '$scratch/bbs' && clear &&"
  for word in "${emulator[@]}"; do command+=" '$word'"; done
  command+=" '$program'; s=\\\$?; sleep 1; echo \"status=\\\$s\"; sleep 30"
  tmux -L "$server" new-session -d -s "$name" -x 80 -y 24 "bash --norc -c \"$command\"" ||
    return 1
  for _ in $(seq 300); do
    tmux -L "$server" capture-pane -p -t "$name" 2>/dev/null | grep -q '^status=' && break
    sleep 0.1
  done
  tmux -L "$server" capture-pane -p -e -t "$name"
  tmux -L "$server" kill-session -t "$name" >/dev/null 2>&1
}

# check <name> <program> <final message>: the rows and their colours. The
# colour given back is looked for in up to three runs, as that last byte
# can still lose its race with the status row (see shows).
check() {
  local name=$1 program=$2 final=$3 screen attempt
  for attempt in 1 2 3; do
    screen=$(shows "$name" "$program") || { fail "$name" "tmux did not start"; return; }
    grep -q "^${esc}\[39mstatus=" <<<"$screen" && break
  done
  local plain
  plain=$(sed "s/$esc\[[0-9;]*m//g" <<<"$screen")
  local expected="Processing download.txt [4    ]
Sorting users.
$final
status=0"
  [ "$(head -4 <<<"$plain")" = "$expected" ] ||
    fail "$name" "the screen reads:
$plain"
  # Colour 11 from the start, the counter in 15, colour 11 after it, and
  # the terminal's own colour back at the end.
  local first
  first=$(head -1 <<<"$screen")
  [ "$first" = "${esc}[96mProcessing download.txt [${esc}[97m4${esc}[96m    ]" ] ||
    fail "$name" "the progress row's colours: $(cat -v <<<"$first")"
  grep -q "^${esc}\[39mstatus=0" <<<"$screen" ||
    fail "$name" "the colour is not given back: $(cat -v <<<"$screen" | head -5)"
}

check dlboard "$dlboard" "Writing bulletin(s)."
check ulboard "$ulboard" "Writing bulletin(s)"

# boardview.exe on a bulletin in bright red with a CP437 block, then a row
# in the default colours: the colours reach the terminal, the block as its
# character whatever the console's code page.
printf '\033[1;31mHi\333\033[0m\r\nok\r\n' >"$scratch/bbs/VIEWME"
# Wine gives the console's characters to the terminal in the locale's
# character set: a UTF-8 one here.
command="cd '$scratch/bbs' && clear && LC_ALL=C.UTF-8"
for word in "${emulator[@]}"; do command+=" '$word'"; done
command+=" '$boardview' VIEWME; s=\\\$?; sleep 1; echo \"status=\\\$s\"; sleep 30"
if tmux -u -L "$server" new-session -d -s boardview -x 80 -y 24 "bash --norc -c \"$command\""; then
  for _ in $(seq 300); do
    tmux -u -L "$server" capture-pane -p -t boardview 2>/dev/null | grep -q '^status=' && break
    sleep 0.1
  done
  screen=$(tmux -u -L "$server" capture-pane -p -e -t boardview)
  tmux -u -L "$server" kill-session -t boardview >/dev/null 2>&1
  plain=$(sed "s/$esc\[[0-9;]*m//g" <<<"$screen")
  [ "$(head -3 <<<"$plain")" = $'Hi\xe2\x96\x88\nok\nstatus=0' ] ||
    fail boardview "the screen reads:
$plain"
  # tmux gives the pair as two sequences; -u: the block as UTF-8 whatever
  # the locale the tests run in.
  [ "$(head -1 <<<"$screen")" = "${esc}[91m${esc}[40mHi"$'\xe2\x96\x88' ] ||
    fail boardview "the first row's colours: $(head -1 <<<"$screen" | cat -v)"
  [ "$(sed -n 2p <<<"$screen")" = "${esc}[37mok" ] ||
    fail boardview "the second row's colours: $(sed -n 2p <<<"$screen" | cat -v)"
else
  fail boardview "tmux did not start"
fi
if [ "$failures" -gt 0 ]; then
  echo "$failures Windows terminal check(s) failed" >&2
  exit 1
fi
echo "Windows terminal checks: ok"
