# tools/install-deps asks apt only for the packages dpkg does not have
# installed, says what it installs, adds a dpkg architecture only for the
# foreign packages missing and only when dpkg lacks it, and does nothing at
# all when everything is there. dpkg-query, dpkg, apt-get and id are fakes
# here that record how they are called.
. "$(dirname "$0")/lib.sh" "$@"

fakes=$scratch/fakes
mkdir -p "$fakes"
calls=$scratch/calls
# MISSING: the packages dpkg-query reports as not installed; FOREIGN: the
# architectures dpkg already has.
cat >"$fakes/dpkg-query" <<'FAKE'
#!/bin/bash
package=${@: -1}
[[ " $MISSING " == *" $package "* ]] && exit 1
printf 'install ok installed'
FAKE
cat >"$fakes/dpkg" <<'FAKE'
#!/bin/bash
case "$1" in
  --print-foreign-architectures) for a in $FOREIGN; do echo "$a"; done ;;
  *) echo "dpkg $*" >>"$CALLS" ;;
esac
FAKE
printf '#!/bin/bash\necho "apt-get $*" >>"$CALLS"\n' >"$fakes/apt-get"
printf '#!/bin/bash\necho 0\n' >"$fakes/id"
chmod +x "$fakes"/*

# case | argument | MISSING | FOREIGN | expected stderr | expected calls (';' between)
cases=(
  "everything there||||"
  "one native package missing||tmux|arm64 armhf|Installing: tmux|apt-get update -qq;apt-get install -y -qq --no-install-recommends tmux"
  "an armhf package and no armhf architecture||qemu-user libc6:armhf|arm64|Installing: qemu-user libc6:armhf;Adding the dpkg architecture armhf|dpkg --add-architecture armhf;apt-get update -qq;apt-get install -y -qq --no-install-recommends qemu-user libc6:armhf"
  "both foreign architectures new||libc6:arm64 libpng-dev:armhf||Installing: libc6:arm64 libpng-dev:armhf;Adding the dpkg architecture arm64;Adding the dpkg architecture armhf|dpkg --add-architecture arm64;dpkg --add-architecture armhf;apt-get update -qq;apt-get install -y -qq --no-install-recommends libc6:arm64 libpng-dev:armhf"
  "the build's packages only|--build-only|g++ tmux wine64||Installing: g++|apt-get update -qq;apt-get install -y -qq --no-install-recommends g++"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r what argument missing foreign wanterr wantcalls <<<"$entry"
  : >"$calls"
  status=0
  PATH=$fakes:$PATH MISSING=$missing FOREIGN=$foreign CALLS=$calls \
    bash "$source/tools/install-deps" $argument >"$scratch/stdout" 2>"$scratch/stderr" || status=$?
  [ "$status" = 0 ] || { cat "$scratch/stderr" >&2; fail "$what: exit status $status"; }
  [ ! -s "$scratch/stdout" ] || fail "$what: wrote to stdout: $(cat "$scratch/stdout")"
  printf '%s' "$wanterr" | tr ';' '\n' >"$scratch/stderr.expected"
  [ -z "$wanterr" ] || echo >>"$scratch/stderr.expected"
  cmp -s "$scratch/stderr" "$scratch/stderr.expected" ||
    { diff "$scratch/stderr.expected" "$scratch/stderr" >&2 || true; fail "$what: other messages"; }
  printf '%s' "$wantcalls" | tr ';' '\n' >"$scratch/calls.expected"
  [ -z "$wantcalls" ] || echo >>"$scratch/calls.expected"
  cmp -s "$calls" "$scratch/calls.expected" ||
    { diff "$scratch/calls.expected" "$calls" >&2 || true; fail "$what: other calls to dpkg and apt-get"; }
  echo "$what: ok"
done
echo "install-deps: ok"
