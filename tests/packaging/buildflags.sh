# How the programs are hardened when a distribution builds them with its
# own flags: the stack protector, position-independent programs bound at
# start with read-only relocations, and _FORTIFY_SOURCE at level 2 unless
# the flags or the compiler set a level of their own, which then stands.
# Each case configures the sources afresh (no build) and reads the compile
# and link commands of dlboard, ulboard, boardlog and boardview.
. "$(dirname "$0")/lib.sh" "$@"

needtool cmake cmake
needtool ninja ninja-build
compiler=$(cached CMAKE_CXX_COMPILER)
# A compiler that defines _FORTIFY_SOURCE itself when optimising, as
# Ubuntu's does.
printf '#!/bin/sh\nexec "%s" -D_FORTIFY_SOURCE=3 "$@"\n' "$compiler" >"$scratch/fortifying-c++"
chmod +x "$scratch/fortifying-c++"

# case | build type | CXXFLAGS | compiler | the one level every compile command
# line shows ("" none: the compiler's own level, or none unoptimised)
cases=(
  "plain Release|Release||$compiler|2"
  "the distribution's level 3|Release|-g -O2 -D_FORTIFY_SOURCE=3|$compiler|3"
  "the distribution's level 1 in RelWithDebInfo|RelWithDebInfo|-D_FORTIFY_SOURCE=1|$compiler|1"
  "a compiler that fortifies|Release||$scratch/fortifying-c++|"
  "Debug, unoptimised|Debug||$compiler|"
)
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r what type flags cxx level <<<"$entry"
  n=$((n + 1))
  tree=$scratch/tree$n
  CXXFLAGS=$flags cmake -S "$source" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
    -DCMAKE_CXX_COMPILER="$cxx" -DDLBOARD_TESTS=OFF >"$scratch/configure$n.log" 2>&1 ||
    { cat "$scratch/configure$n.log" >&2; fail "$what: configure failed"; }
  for program in dlboard ulboard boardlog boardview; do
    ninja -C "$tree" -t commands "$program" >"$scratch/commands"
    compiles=$(grep -c -- ' -c ' "$scratch/commands") || fail "$what: no compile commands for $program"
    grep -- ' -c ' "$scratch/commands" | while read -r line; do
      levels=$(grep -o -- '-[DU] *_FORTIFY_SOURCE[=0-9]*' <<<"$line" | tr -d ' ' | sort -u | tr '\n' ' ')
      if [ -n "$level" ]; then
        [ "$levels" = "-D_FORTIFY_SOURCE=$level " ] || fail "$what: $program compiles with '$levels', not level $level: $line"
      else
        [ -z "$levels" ] || fail "$what: $program compiles with '$levels': $line"
      fi
      grep -q -- '-fstack-protector-strong' <<<"$line" || fail "$what: no stack protector: $line"
    done
    link=$(grep -- " -o $program\( \|$\)" "$scratch/commands" | tail -1)
    for flag in '-Wl,-z,relro' '-Wl,-z,now' '-pie'; do
      grep -q -- "$flag" <<<"$link" || fail "$what: $program links without $flag: $link"
    done
  done
  shown="no level on the command line"
  [ -z "$level" ] || shown="level $level on the command line"
  echo "$what: $compiles compiles of boardview, $shown: ok"
done
echo "build flags: ok"
