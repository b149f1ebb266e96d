#!/usr/bin/env bash
# Not a test: measures what the terminal console costs. dlboard reads a
# 1,000,000-line log in a pane of a private tmux server, alternately with
# the terminal console (TERM=screen) and headless (TERM=dumb, same pane), and
# the median wall time of each is printed (runs alternate in order). Two logs: lines that are read and
# counted but never credited (the scan at its fastest, where the console's
# share is largest) and lines that are all credited (a file looked up per
# line).
#
# usage: console_timing.sh DLBOARD [RUNS]
set -u
dlboard=$(realpath "$1")
runs=${2:-15}
command -v tmux >/dev/null || { echo "needs tmux" >&2; exit 1; }
unset TMUX
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dlboard-timing.XXXXXX")
server="dlboard-timing-$$"
trap 'tmux -L "$server" kill-server >/dev/null 2>&1; rm -rf "$scratch"' EXIT

today=$(date +%m-%d-%Y)
for kind in old credited; do
  dir="$scratch/$kind"
  mkdir -p "$dir/files" "$dir/graph"
  printf 'GAME' >"$dir/files/GAME.ZIP"
  printf 'files/\r\n' >"$dir/dlpath.txt"
  printf '10\r\ndownload.txt\r\ndlpath.txt\r\n0\r\n1\r\na b c d e f g h\r\n' >"$dir/dlboard.cfg"
  date=$today
  [ $kind = old ] && date=01-01-1990
  yes "(D),JOHN DOE,$date,1,GAME.ZIP"$'\r' | head -n 1000000 >"$dir/download.txt"
done

cat >"$scratch/pane.sh" <<EOF
for kind in old credited; do
  cd "$scratch/\$kind"
  for i in \$(seq 1 $runs); do
    # Which goes first alternates, so neither gains from the other's warm-up.
    order="screen dumb"
    [ \$((i % 2)) = 0 ] && order="dumb screen"
    for term in \$order; do
      start=\$(date +%s%N)
      TERM=\$term "$dlboard"
      end=\$(date +%s%N)
      echo "\$kind \$term \$(( (end - start) / 1000 ))" >>"$scratch/times"
    done
  done
done
touch "$scratch/done"
exec sleep 600
EOF
tmux -L "$server" -f /dev/null new-session -d -x 80 -y 24 "bash --noprofile --norc $scratch/pane.sh"
while [ ! -e "$scratch/done" ]; do sleep 0.5; done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for kind in old credited; do
  terminal=$(awk -v k=$kind '$1 == k && $2 == "screen" { print $3 }' "$scratch/times" | median)
  headless=$(awk -v k=$kind '$1 == k && $2 == "dumb" { print $3 }' "$scratch/times" | median)
  awk -v k=$kind -v t="$terminal" -v h="$headless" -v n="$runs" 'BEGIN {
    printf "%-9s median of %d: terminal %.1f ms, headless %.1f ms, terminal/headless %.3f\n",
      k, n, t / 1000, h / 1000, t / h }'
done
