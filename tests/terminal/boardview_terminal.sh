#!/usr/bin/env bash
# Shows a real bulletin, made by dlboard on the demo BBS, with boardview in a
# pane of a private tmux server, and compares the screen the pane shows, row
# by row and colour by colour, with what the callers would see.
#
# usage: boardview_terminal.sh BINDIR BOARDVIEW
#   BINDIR holds dlboard and ulboard, for demo/run.
set -u

if [ $# -ne 2 ]; then
  echo "usage: $0 BINDIR BOARDVIEW" >&2
  exit 2
fi
bindir=$(realpath "$1")
boardview=$(realpath "$2")
source=$(cd "$(dirname "$0")/../.." && pwd)

source "$(dirname "$0")/lib.sh"
terminalsetup boardview-terminal

bash "$source/demo/run" --bindir "$bindir" --keep "$scratch/bbs" >"$scratch/demo.log" 2>&1 ||
  { cat "$scratch/demo.log" >&2; echo "FAIL: demo/run failed" >&2; exit 1; }

# view NAME TERM COMMAND: runs COMMAND (boardview and its arguments, or a
# pipe) in the BBS directory in a new 80 x 24 pane with TERM set, then
# writes "end"; prints the screen with its colours as SGR sequences, rows
# joined by '|' (the empty rows at the bottom fall away).
view() {
  local name=$1 term=$2 command=$3 i screen
  cat >"$scratch/$name.sh" <<SCRIPT
cd "$scratch/bbs"
export TERM=$term
$command
printf 'end'
: >"$scratch/$name.done"
exec sleep 600
SCRIPT
  tmux -L "$server" -f /dev/null new-session -d -s "$name" -x 80 -y 24 \
    "bash --noprofile --norc $scratch/$name.sh"
  for i in $(seq 1 600); do
    [ -e "$scratch/$name.done" ] && break
    sleep 0.1
  done
  for i in $(seq 1 100); do
    screen=$(tmux -L "$server" capture-pane -p -e -t "$name")
    case $screen in *end*) break ;; esac
    sleep 0.1
  done
  printf '%s' "$screen" | paste -sd '|'
}

show() { printf '%s' "$1" | sed -e "s/$esc/\\\\e/g" | tr '|' '\n' | sed 's/^/    /'; }

check() {
  local name=$1 expected=$2 actual=$3
  if [ "$actual" = "$expected" ]; then
    echo "ok   $name"
  else
    fail "$name" "the screen differs"
    echo "  expected:" >&2; show "$expected" >&2
    echo "  actual:" >&2; show "$actual" >&2
  fi
}

blocks() { local i; for i in $(seq "$1"); do printf '█'; done; }

# graph/dndat1, from the style line "@X0F @X0B @X0E @X0A @X0D @X0C @X08":
# rank white, name light cyan, bytes yellow, count light green, percentage
# light magenta, bar light red, frame dark grey; black behind it all. The
# pane shows a colour where it changes, so the black set on the first row
# holds until the end.
r="${esc}[97m" n="${esc}[96m" b="${esc}[93m" c="${esc}[92m" p="${esc}[95m" g="${esc}[91m" f="${esc}[90m"
coloured="${r}${esc}[40m  1. ${n}Ann Archer          ${f}[     ${b}50000${f}] [         ${c}2${f}] [${p}47.62${f}] ${g}$(blocks 11)|"
coloured+="${r}  2. ${n}Bob Baker           ${f}[     ${b}40000${f}] [         ${c}1${f}] [${p}38.10${f}] ${g}$(blocks 9)|"
coloured+="${r}  3. ${n}Fay Fox of the Far  ${f}[     ${b}10000${f}] [         ${c}1${f}] [ ${p}9.52${f}] ${g}$(blocks 3)|"
coloured+="${r}  4. ${n}Cat Cole            ${f}[      ${b}5000${f}] [         ${c}1${f}] [ ${p}4.76${f}] ${g}$(blocks 2)|"
coloured+="${r}  5. ${n}Dan Dee             ${f}[         ${b}0${f}] [         ${c}1${f}] [ ${p}0.00${f}] ${g}$(blocks 1)|"
coloured+="${esc}[39m${esc}[49mend"

plain="  1. Ann Archer          [     50000] [         2] [47.62] $(blocks 11)|"
plain+="  2. Bob Baker           [     40000] [         1] [38.10] $(blocks 9)|"
plain+="  3. Fay Fox of the Far  [     10000] [         1] [ 9.52] $(blocks 3)|"
plain+="  4. Cat Cole            [      5000] [         1] [ 4.76] $(blocks 2)|"
plain+="  5. Dan Dee             [         0] [         1] [ 0.00] $(blocks 1)|end"

check colour-on-a-terminal "$coloured" "$(view colour screen "'$boardview' graph/dndat1")"
check plain-when-asked "$plain" "$(view plain screen "'$boardview' --plain graph/dndat1")"
check plain-for-a-dumb-terminal "$plain" "$(view dumb dumb "'$boardview' graph/dndat1")"
check plain-into-a-pipe "$plain" "$(view pipe screen "'$boardview' graph/dndat1 | cat")"

if [ $failures -ne 0 ]; then
  echo "$failures boardview terminal check(s) failed" >&2
  exit 1
fi
echo "all boardview terminal checks passed"
