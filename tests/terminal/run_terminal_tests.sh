#!/usr/bin/env bash
# Runs dlboard and ulboard on a real terminal, a pane of a private tmux
# server, and compares the screen each run leaves, row by row and colour by
# colour, with what must stand there.
#
# usage: run_terminal_tests.sh DLBOARD ULBOARD
set -u

if [ $# -ne 2 ]; then
  echo "usage: $0 DLBOARD ULBOARD" >&2
  exit 2
fi
dlboard=$(realpath "$1")
ulboard=$(realpath "$2")

source "$(dirname "$0")/lib.sh"
terminalsetup dlboard-terminal
today=$(date +%m-%d-%Y)

# makebbs DIR PROGRAM LOG: a BBS directory with the program's configuration
# (ten users, the log named download.txt, the directories in dlpath.txt, one
# bulletin), a download directory with GAME.ZIP and the graph directory.
# LOG is one of
#   none          no transfer log at all
#   lines:N       N transfers of GAME.ZIP by JOHN DOE today
#   old:N         N lines dated long ago, read and counted but never credited
#   slow:N        N transfers of N missing files with 300 directories to search
#   noconfig      no configuration file
#   nodlpath      a configuration naming a dlpath file that is missing
#   nograph:N     as lines:N, but no graph directory, so the bulletin cannot
#                 be opened
makebbs() {
  local dir=$1 program=$2 log=$3 name tag cfg count
  name=$(basename "$program")
  tag='(D)'
  [ "$name" = ulboard ] && tag='(U)'
  mkdir -p "$dir/files" "$dir/graph"
  printf 'GAME' >"$dir/files/GAME.ZIP"
  printf 'files/\r\n' >"$dir/dlpath.txt"
  cfg="$dir/$name.cfg"
  printf '10\r\ndownload.txt\r\ndlpath.txt\r\n0\r\n1\r\n[ ( ) | < > { } spare\r\n' >"$cfg"
  count=${log#*:}
  case $log in
    none) ;;
    lines:*)
      yes "$tag,JOHN DOE,$today,1,GAME.ZIP"$'\r' | head -n "$count" >"$dir/download.txt" ;;
    old:*)
      yes "$tag,JOHN DOE,01-01-1990,1,GAME.ZIP"$'\r' | head -n "$count" >"$dir/download.txt" ;;
    slow:*)
      # Each line names a file of its own: a name is looked up only once.
      seq 1 "$count" | sed "s/.*/$tag,JOHN DOE,$today,1,NOFILE&.ZIP"$'\r/' >"$dir/download.txt"
      : >"$dir/dlpath.txt"
      for i in $(seq 1 300); do
        mkdir "$dir/d$i"
        printf 'd%s/\r\n' "$i" >>"$dir/dlpath.txt"
      done ;;
    noconfig) rm "$cfg" ;;
    nodlpath) rm "$dir/dlpath.txt" ;;
    nograph:*)
      yes "$tag,JOHN DOE,$today,1,GAME.ZIP"$'\r' | head -n "$count" >"$dir/download.txt"
      rm -r "$dir/graph" ;;
    *) echo "unknown log kind $log" >&2; exit 2 ;;
  esac
}

# fill KIND: what the pane shows before the program starts.
#   -        nothing
#   rows:N   N numbered rows, so the program starts on the bottom row
#   text:T   T without a line end, so the program starts after it on the row
fillcommand() {
  case $1 in
    -) echo ':' ;;
    rows:*) echo "for i in \$(seq 1 ${1#rows:}); do echo \"row \$i\"; done" ;;
    text:*) echo "printf '%s' '${1#text:}'" ;;
  esac
}

# rows FROM TO: the rows a rows:N fill leaves on screen, in table form.
rows() {
  local i text=
  for i in $(seq "$1" "$2"); do text+="row $i|"; done
  printf '%s' "$text"
}

# startpane NAME COLUMNS ROWS PROGRAM FILL REDIRECT HOW: starts the program in
# a new pane. The pane's script waits for the run, records its status, then
# writes "end" in the terminal's own colour, so the capture shows whether the
# colour was restored. HOW is "fg"; "key" for a run to be stopped by a key
# (C-c); or "kill" for a run started as a background child whose pid is
# recorded for kill. A signal leaves the cursor on the progress row, so "end" then goes on
# the next row.
startpane() {
  local name=$1 columns=$2 height=$3 program=$4 fill=$5 redirect=$6 how=$7 dir="$scratch/$1"
  local launch="\"$program\" $redirect" end=end
  [ "$how" = fg ] || end='\r\nend'
  [ "$how" = kill ] && launch="\"$program\" $redirect & echo \$! >\"$dir/pid\"; wait \$! 2>/dev/null"
  cat >"$dir.sh" <<EOF
stty -echoctl 2>/dev/null
trap ':' INT
cd "$dir"
$(fillcommand "$fill")
$launch
status=\$?
printf '$end'
echo \$status >"$dir/status"
exec sleep 600
EOF
  # TERM inside tmux is screen (or tmux); the session gets it from there.
  tmux -L "$server" -f /dev/null new-session -d -s "$name" -x "$columns" -y "$height" \
    "bash --noprofile --norc $dir.sh"
}

# waitfor NAME FILE: waits up to a minute for a file of the run to appear.
waitfor() {
  local i
  for i in $(seq 1 600); do
    [ -s "$scratch/$1/$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# capture NAME: the pane's screen with its colours as SGR sequences, rows
# joined by '|' (the empty rows at the bottom fall away). Polls until "end" has been drawn
# (the pane may show the status file before its last output).
capture() {
  local i screen
  for i in $(seq 1 100); do
    screen=$(tmux -L "$server" capture-pane -p -e -t "$1")
    case $screen in *end*) break ;; esac
    sleep 0.1
  done
  printf '%s' "$screen" | paste -sd '|'
}

# Colours as the capture shows them: {c} light cyan, {w} white, {d} default.
colours() {
  local text=$1
  text=${text//\{c\}/${esc}[96m}
  text=${text//\{w\}/${esc}[97m}
  text=${text//\{d\}/${esc}[39m}
  printf '%s' "$text"
}

show() { printf '%s' "$1" | sed -e "s/$esc/\\\\e/g" | tr '|' '\n' | sed 's/^/    /'; }

# One run of the table: start it, wait, compare status, screen and the files
# standing for stdout and stderr where they were redirected.
check() {
  local name=$1 program=$2 columns=$3 height=$4 log=$5 fill=$6 redirect=$7 status=$8
  local expected actual dir="$scratch/$1" before=$failures
  expected=$(colours "$9")
  makebbs "$dir" "$program" "$log"
  case $redirect in
    files) redirect=">\"$dir/stdout\" 2>\"$dir/stderr\"" ;;
    -) redirect= ;;
  esac
  startpane "$name" "$columns" "$height" "$program" "$fill" "$redirect" fg
  if ! waitfor "$name" status; then
    fail "$name" "the run did not end within a minute"
    return
  fi
  actual=$(capture "$name")
  if [ "$(cat "$dir/status")" != "$status" ]; then
    fail "$name" "exit status $(cat "$dir/status"), expected $status"
  fi
  if [ "$actual" != "$expected" ]; then
    fail "$name" "the screen differs"
    echo "  expected:" >&2; show "$expected" >&2
    echo "  actual:" >&2; show "$actual" >&2
  fi
  if [ -n "$redirect" ]; then
    [ -s "$dir/stdout" ] && fail "$name" "stdout is not empty: $(cat "$dir/stdout")"
    [ -s "$dir/stderr" ] && fail "$name" "stderr is not empty: $(cat "$dir/stderr")"
  fi
  [ $failures -eq "$before" ] && echo "ok   $name"
}

header='{c}Processing download.txt ['
done3="$header{w}4{c}    ]|Sorting users.|Writing bulletin(s).|{d}end"

#     name              program   cols rows log            fill          redirect status expected rows
check three-lines       "$dlboard" 80  24   lines:3        -             -        0  "$done3"
check ulboard           "$ulboard" 80  24   lines:3        -             -        0  "$header{w}4{c}    ]|Sorting users.|Writing bulletin(s)|{d}end"
check no-log            "$dlboard" 80  24   none           -             -        0  "{c}Error opening downtxtfile|  \"download.txt\": No such file or directory|Processing download.txt [     ]|Sorting users.|Writing bulletin(s).|{d}end"
check 32768-lines       "$dlboard" 80  24   old:32768      -             -        0  "$header{w}32769{c}]|Sorting users.|Writing bulletin(s).|{d}end"
check million-lines     "$dlboard" 80  24   old:1000000    -             -        0  "$header{w}1000001|{c}Sorting users.|Writing bulletin(s).|{d}end"
check bottom-row        "$dlboard" 80  24   lines:3        rows:30       -        0  "$(rows 11 30)$done3"
check after-text        "$dlboard" 80  24   lines:3        text:abc      -        0  "abc$done3"
check narrow-wrap       "$dlboard" 30  24   lines:3        -             -        0  "$header{w}4{c}|]|Sorting users.|Writing bulletin(s).|{d}end"
check narrow-bottom     "$dlboard" 30  24   lines:3        rows:30       -        0  "$(rows 12 30)$header{w}4{c}|]|Sorting users.|Writing bulletin(s).|{d}end"
check narrow-million    "$dlboard" 30  24   old:1000000    rows:30       -        0  "$(rows 12 30)$header{w}10000|01|{c}Sorting users.|Writing bulletin(s).|{d}end"
check row-full-at-[     "$dlboard" 25  24   lines:3        -             -        0  "$header|{w}4{c}    ]|Sorting users.|Writing bulletin(s).|{d}end"
check row-full-bottom   "$dlboard" 25  24   lines:3        rows:30       -        0  "$(rows 12 30)$header|{w}4{c}    ]|Sorting users.|Writing bulletin(s).|{d}end"
check stdout-to-file    "$dlboard" 80  24   lines:3        -             files    0  "$done3"
# The rows that name a file in the scratch directory are wide: 200 columns.
check no-config         "$dlboard" 200 24   noconfig       -             files    255 "{c}Error opening cfgfile|  \"$scratch/no-config/dlboard.cfg\": No such file or directory|{d}end"
check no-dlpath         "$dlboard" 80  24   nodlpath       -             files    254 "{c}Error opening dlpath file|  \"dlpath.txt\": No such file or directory|{d}end"
check bulletin-error    "$dlboard" 200 24   nograph:3       -             -        255 "$header{w}4{c}    ]|Sorting users.|Writing bulletin(s).|{d}Error opening bulletin file:: No such file or directory|  \"$scratch/bulletin-error/graph/dndat1\": No such file or directory|end"

# Signals during a long scan: the colour is back to the default before the
# program ends with the signal's status; the row shows whatever count the
# scan had reached.
literal() { colours "$1" | sed 's/[][\\.*^$()+?{}|]/\\&/g'; }
interrupted="^$(literal "$header{w}")[0-9]+($(literal '{c}') *\\])?\\|$(literal '{d}end')\$"
signalcase() {
  local name=$1 signal=$2 status=$3 dir="$scratch/$1" i actual how before=$failures
  makebbs "$dir" "$dlboard" slow:1000000
  how=kill
  [ "$signal" = INT ] && how=key
  startpane "$name" 80 24 "$dlboard" - "" "$how"
  # Wait until the counter has been drawn, so the signal lands in the scan.
  for i in $(seq 1 600); do
    tmux -L "$server" capture-pane -p -t "$name" | grep -q 'Processing download.txt \[[0-9]' && break
    sleep 0.1
  done
  if [ "$signal" = INT ]; then
    tmux -L "$server" send-keys -t "$name" C-c
  else
    waitfor "$name" pid && kill -"$signal" "$(cat "$dir/pid")"
  fi
  if ! waitfor "$name" status; then
    fail "$name" "the run did not end within a minute of SIG$signal"
    return
  fi
  actual=$(capture "$name")
  [ "$(cat "$dir/status")" = "$status" ] || fail "$name" "exit status $(cat "$dir/status"), expected $status"
  if ! [[ $actual =~ $interrupted ]]; then
    fail "$name" "the screen is not a progress row then 'end' in the default colour"
    echo "  actual:" >&2; show "$actual" >&2
  fi
  [ $failures -eq "$before" ] && echo "ok   $name"
}
signalcase sigint INT 130
signalcase sigterm TERM 143
signalcase sighup HUP 129

if [ $failures -ne 0 ]; then
  echo "$failures terminal check(s) failed" >&2
  exit 1
fi
echo "all terminal checks passed"
