# The Debian package: cpack -G DEB makes it, its control fields are right,
# it holds the programs and the manual pages, and unpacked into a staging
# root with dpkg -x its programs run a BBS.
. "$(dirname "$0")/lib.sh" "$@"

needtool cpack cmake
needtool dpkg-deb dpkg
needtool dpkg dpkg

# A third argument names a package made already (by tools/release) to check
# in place of a new one.
if [ -n "${3:-}" ]; then
  deb=$3
else
  keepmanifest
  # The package and cpack's own staging go to the scratch directory, not into
  # the build tree.
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
  debs=("$scratch"/pkg/*.deb)
  [ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
  deb=${debs[0]}
fi
arch=$debarch
version=$(sed -n 's/^project(dlboard VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ "$(basename "$deb")" = "dlboard_${version}_${arch}.deb" ] || fail "package file is $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = dlboard ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = comm ] || fail "Section: $(field Section)"
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<> ]+>$' || fail "Maintainer: $(field Maintainer)"
field Description | head -1 | grep -q 'BBS' || fail "Description: $(field Description)"
[ "$(field Description | wc -l)" -ge 3 ] || fail "the Description has no long text"

# Depends: the C and C++ runtime, libansilove where boardview draws pictures,
# and nothing else (and the sanitizers' runtime for a sanitizer build), each
# with a version that this machine, which runs the programs below, satisfies.
sanitized=$(sed -n 's/^DLBOARD_SANITIZE:BOOL=//p' "$build/CMakeCache.txt")
ansilove=$(sed -n 's/^ANSILOVE_LIBRARY:FILEPATH=//p' "$build/CMakeCache.txt")
case "$ansilove" in '' | *NOTFOUND) pictures=no ;; *) pictures=yes ;; esac
depends=$(field Depends)
[ -n "$depends" ] || fail "no Depends"
seen=""
IFS=',' read -ra items <<<"$depends"
for item in "${items[@]}"; do
  item=$(echo "$item" | sed 's/^ *//; s/ *$//')
  name=${item%% *}
  case "$name" in
    libc6 | libstdc++6 | libgcc-s1) ;;
    libansilove1) [ "$pictures" = yes ] || fail "Depends names $name in a build without pictures: $depends" ;;
    libasan* | libubsan*) [ "$sanitized" = ON ] || fail "Depends names $name: $depends" ;;
    *) fail "Depends names $name: $depends" ;;
  esac
  seen="$seen $name"
  case "$name" in libasan* | libubsan*) continue ;; esac
  if [[ "$item" =~ ^[^\ ]+\ \(\>=\ ([^\)]+)\)$ ]]; then
    have=$(dpkg-query -W -f='${Version}' "$name:$arch" 2>/dev/null) ||
      fail "$name:$arch is not installed here"
    dpkg --compare-versions "$have" ge "${BASH_REMATCH[1]}" ||
      fail "Depends asks $item, this machine has $name $have"
  else
    fail "Depends item without a minimum version: $item"
  fi
done
wanted="libc6 libstdc++6"
[ "$pictures" = yes ] && wanted="$wanted libansilove1"
for name in $wanted; do
  [[ " $seen " == *" $name "* ]] || fail "Depends lacks $name: $depends"
done

# Contents: every file owned by root, the programs executable, the pages and
# examples readable by all, ulboard.1 a link to dlboard.1.
dpkg-deb -c "$deb" >"$scratch/contents"
awk '$2 != "root/root" { bad = 1; print } END { exit bad }' "$scratch/contents" >&2 ||
  fail "files not owned by root"
for entry in \
  '-rwxr-xr-x ./usr/bin/dlboard' \
  '-rwxr-xr-x ./usr/bin/ulboard' \
  '-rwxr-xr-x ./usr/bin/boardview' \
  '-rwxr-xr-x ./usr/bin/boardlog' \
  '-rw-r--r-- ./usr/share/man/man1/dlboard.1.gz' \
  '-rw-r--r-- ./usr/share/man/man1/boardview.1.gz' \
  '-rw-r--r-- ./usr/share/man/man1/boardlog.1.gz' \
  'lrwxrwxrwx ./usr/share/man/man1/ulboard.1.gz -> dlboard.1.gz' \
  '-rw-r--r-- ./usr/share/doc/dlboard/copyright' \
  '-rw-r--r-- ./usr/share/doc/dlboard/changelog.gz' \
  '-rw-r--r-- ./usr/share/doc/dlboard/examples/dlboard.service' \
  '-rw-r--r-- ./usr/share/doc/dlboard/examples/dlboard.timer' \
  '-rw-r--r-- ./usr/share/doc/dlboard/examples/crontab.example' \
  '-rw-r--r-- ./usr/share/doc/dlboard/examples/top.html'; do
  awk -v want="$entry" '{ line = $1; for (i = 6; i <= NF; i++) line = line " " $i }
    line == want { found = 1 } END { exit !found }' "$scratch/contents" ||
    fail "package lacks: $entry"
done
[ "$(grep -vc '/$' "$scratch/contents")" = 14 ] || { cat "$scratch/contents" >&2; fail "package holds other files"; }

root="$scratch/root"
dpkg -x "$deb" "$root"
for page in dlboard.1 boardview.1 boardlog.1; do
  gzip -dc "$root/usr/share/man/man1/$page.gz" | cmp - "$source/man/$page" ||
    fail "packaged $page differs"
done
# The licence as LICENSE states it, in the machine-readable copyright file.
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/dlboard/copyright" || fail "the copyright file is not machine-readable"
sed -n 's/^ //; s/^\.$//; /^License: ISC$/,$p' "$root/usr/share/doc/dlboard/copyright" |
  sed '1,/^License: ISC$/d' >"$scratch/licence"
sed '1,2d' "$source/LICENSE" | cmp - "$scratch/licence" || fail "the copyright file's licence is not LICENSE's"
grep -qF "$(head -1 "$source/LICENSE" | sed 's/^Copyright (c) /Copyright: /')" \
  "$root/usr/share/doc/dlboard/copyright" || fail "the copyright file's holder is not LICENSE's"
# The changelog's latest entry is this version.
gzip -dc "$root/usr/share/doc/dlboard/changelog.gz" | head -1 | grep -qF "dlboard ($version) " ||
  fail "the changelog's latest entry is not $version"
# The packaged programs are stripped of their symbol tables.
needtool readelf binutils
for program in dlboard ulboard boardlog boardview; do
  ! readelf -S "$root/usr/bin/$program" | grep -q '\.symtab' || fail "$program is not stripped"
done
# Hardened: position-independent, relocations read-only and bound at start,
# the stack protected, fortified calls. A sanitizer build is for tests, not
# for release: its package is checked for what it holds only.
[ "$sanitized" = ON ] && { checkprograms "$root/usr/bin"; echo "Debian package of a sanitizer build: ok"; exit 0; }
for program in dlboard ulboard boardlog boardview; do
  elf="$root/usr/bin/$program"
  readelf -h "$elf" | grep -q 'Type: *DYN' || fail "$program is not position-independent"
  readelf -d "$elf" | grep -q 'FLAGS_1.*PIE' || fail "$program is not a PIE"
  readelf -l "$elf" | grep -q 'GNU_RELRO' || fail "$program has no RELRO segment"
  readelf -d "$elf" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' || fail "$program is not bound at start"
  readelf --dyn-syms -W "$elf" | grep -q ' __stack_chk_fail' || fail "$program has no stack protector"
  # (boardview and boardlog make no call the fortified library checks, so
  # it cannot show.)
  [ "$program" = boardview ] || [ "$program" = boardlog ] || readelf --dyn-syms -W "$elf" | grep -Eq ' __[a-z]+_chk(@| |$)' ||
    fail "$program has no fortified calls"
done

# lintian: no error and no warning. (Its notes stay: it cannot tell that a
# program whose only fortifiable calls take buffers of run-time size was
# built fortified.)
needtool lintian lintian
lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$scratch/lintian" 2>&1 ||
  { cat "$scratch/lintian" >&2; fail "lintian finds errors or warnings in $(basename "$deb")"; }
! grep -E '^[EW]: ' "$scratch/lintian" >&2 || fail "lintian finds errors or warnings in $(basename "$deb")"

checkprograms "$root/usr/bin"
echo "Debian package: ok ($(basename "$deb"), Depends: $depends)"
