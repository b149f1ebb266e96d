#!/usr/bin/env bash
# boardlog on a real terminal, a pane of a private tmux server: the
# progress row counts the logs read and stands as the last count once the
# run ends, the summary row below it; without a terminal there is none.
#
# usage: boardlog_terminal.sh BOARDLOG
set -u

if [ $# -ne 1 ]; then
  echo "usage: $0 BOARDLOG" >&2
  exit 2
fi
boardlog=$(realpath "$1")

source "$(dirname "$0")/lib.sh"
terminalsetup boardlog-terminal

mkdir -p "$scratch/logs"
for day in 01 02 03; do
  printf '%s\r\n' "@  09:14a  Mon Jan $day 2025            Node   1" \
    '++ (0012)  Joe Caller                 Logon 4711 - 1' \
    'D- downloaded GAME.ZIP (3000 bytes) from Main Files' >"$scratch/logs/01${day}25.log"
done

# run NAME TERM: boardlog on the three logs in a new 80 x 24 pane with TERM
# set, its lines to out.txt, then "end"; prints the screen's rows joined by
# '|' (the empty rows at the bottom fall away).
run() {
  local name=$1 term=$2 i screen
  cat >"$scratch/$name.sh" <<SCRIPT
cd "$scratch"
export TERM=$term
"$boardlog" synchronet --out $name.txt logs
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
    screen=$(tmux -L "$server" capture-pane -p -t "$name")
    case $screen in *end*) break ;; esac
    sleep 0.1
  done
  printf '%s' "$screen" | paste -sd '|'
}

check() {
  local name=$1 expected=$2 actual=$3
  if [ "$actual" = "$expected" ]; then
    echo "ok   $name"
  else
    fail "$name" "the screen differs"
    echo "  expected: $expected" >&2
    echo "  actual:   $actual" >&2
  fi
}

summary="Written 3 downloads and 0 uploads from 3 logs; 0 lines not understood"
check progress "Reading logs: 3 of 3|$summary|end" "$(run progress screen)"
check dumb "$summary|end" "$(run dumb dumb)"
lines=$(printf '(D),Joe Caller,01-0%s-2025,09:14,GAME.ZIP\r\n' 1 2 3)
[ "$(cat "$scratch/progress.txt")" = "$lines" ] || fail progress "the transfer log: $(cat "$scratch/progress.txt")"

[ "$failures" -eq 0 ] || exit 1
echo "boardlog on a terminal: ok"
