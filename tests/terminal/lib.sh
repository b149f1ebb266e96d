# What the terminal tests share, sourced by each: a private tmux server, a
# scratch directory removed at the end, and failures counted by fail.
#
#   source "$(dirname "$0")/lib.sh"; terminalsetup NAME
# sets scratch (its real path, as the programs name it), server, esc and
# failures.

# terminalsetup NAME: needs tmux; makes the scratch directory and names the
# server after NAME and this process.
terminalsetup() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "FAIL: the terminal tests need tmux, which is not installed (apt-get install tmux)" >&2
    exit 1
  fi
  unset TMUX  # a private server, even when started from inside tmux
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  scratch=$(cd "$scratch" && pwd -P)
  server="$1-$$"
  trap terminalcleanup EXIT
  esc=$'\e'
  failures=0
}

terminalcleanup() {
  tmux -L "$server" kill-server >/dev/null 2>&1
  rm -rf "$scratch"
}

# fail NAME WHAT: reports one failed check.
fail() {
  echo "FAIL $1: $2" >&2
  failures=$((failures + 1))
}
