# The scheduling examples: systemd-analyze verify accepts the service and
# timer pair without a word, the service stays hardened, it may write only
# the BBS's graph directory, and the crontab example parses.
. "$(dirname "$0")/lib.sh" "$@"

contrib="$source/contrib"

# The crontab: five time fields and a command that sh can parse.
lines=0
while read -r minute hour dom month dow command; do
  case "$minute" in '#'* | '') continue ;; esac
  lines=$((lines + 1))
  for f in "$minute" "$hour" "$dom" "$month" "$dow"; do
    [[ "$f" =~ ^[0-9*/,-]+$ ]] || fail "crontab time field \"$f\""
  done
  [ -n "$command" ] || fail "crontab line without a command"
  sh -n -c "$command" || fail "crontab command does not parse: $command"
done <"$contrib/crontab.example"
[ "$lines" = 1 ] || fail "crontab.example has $lines active lines, not 1"

# The service writes nothing but the bulletins' directory of its BBS.
workdir=$(sed -n 's/^WorkingDirectory=//p' "$contrib/dlboard.service")
writable=$(sed -n 's/^ReadWritePaths=//p' "$contrib/dlboard.service")
[ "$writable" = "$workdir/graph" ] || fail "ReadWritePaths=$writable, not $workdir/graph"
for setting in ProtectSystem=strict NoNewPrivileges=yes PrivateNetwork=yes \
  RestrictAddressFamilies=AF_UNIX User=bbs Type=oneshot; do
  grep -qx "$setting" "$contrib/dlboard.service" || fail "dlboard.service lacks $setting"
done
[ "$(grep -c '^ExecStart=' "$contrib/dlboard.service")" = 2 ] || fail "the service does not run both programs"

if ! command -v systemd-analyze >/dev/null 2>&1; then
  skip "systemd-analyze not found (Debian package systemd); the units were not verified"
fi
# Some containers cannot run the verifier at all: try it on a unit that is
# known to be good first.
probe="$scratch/probe"
mkdir -p "$probe"
printf '[Unit]\nDescription=probe\n[Service]\nType=oneshot\nExecStart=/bin/true\n' >"$probe/probe.service"
if ! systemd-analyze verify --man=no "$probe/probe.service" >"$probe/out" 2>&1 || [ -s "$probe/out" ]; then
  cat "$probe/out"
  skip "systemd-analyze verify does not work here; the units were not verified"
fi

# Verify the pair as written, with the programs of this build in place of
# the installed ones (verify wants the commands to exist) and the page that
# Documentation= names on MANPATH.
units="$scratch/units"
mkdir -p "$units" "$scratch/man/man1"
sed "s#^ExecStart=/usr/bin/#ExecStart=$build/#" "$contrib/dlboard.service" >"$units/dlboard.service"
cp "$contrib/dlboard.timer" "$units/"
cp "$source/man/dlboard.1" "$scratch/man/man1/"
grep -q "^ExecStart=$build/dlboard\$" "$units/dlboard.service" || fail "ExecStart does not run /usr/bin/dlboard"
MANPATH="$scratch/man" systemd-analyze verify "$units/dlboard.service" "$units/dlboard.timer" \
  >"$scratch/verify" 2>&1 || { cat "$scratch/verify" >&2; fail "systemd-analyze verify failed"; }
[ ! -s "$scratch/verify" ] || { cat "$scratch/verify" >&2; fail "systemd-analyze verify warns"; }

# Exposure 2.0 or less ("OK" or better on systemd's scale of 10).
if systemd-analyze security --help 2>&1 | grep -q -- '--offline'; then
  systemd-analyze security --offline=yes --threshold=20 "$units/dlboard.service" >"$scratch/security" 2>&1 ||
    { cat "$scratch/security" >&2; fail "dlboard.service is exposed more than 2.0"; }
  grep 'Overall exposure' "$scratch/security"
else
  echo "note: this systemd-analyze cannot rate units offline; exposure not checked"
fi
echo "units: ok"
