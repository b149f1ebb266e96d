# The Debian package: cpack -G DEB makes it, its control fields are right,
# it holds the programs and the manual pages, and unpacked into a staging
# root with dpkg -x its programs run a BBS.
. "$(dirname "$0")/lib.sh" "$@"

needtool cpack cmake
needtool dpkg-deb dpkg
needtool dpkg dpkg

keepmanifest
# The package and cpack's own staging go to the scratch directory, not into
# the build tree.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$scratch"/pkg/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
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
    have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || fail "$name is not installed here"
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
  '-rw-r--r-- ./usr/share/man/man1/dlboard.1' \
  '-rw-r--r-- ./usr/share/man/man1/boardview.1' \
  'lrwxrwxrwx ./usr/share/man/man1/ulboard.1 -> dlboard.1' \
  '-rw-r--r-- ./usr/share/doc/dlboard/examples/dlboard.service' \
  '-rw-r--r-- ./usr/share/doc/dlboard/examples/dlboard.timer' \
  '-rw-r--r-- ./usr/share/doc/dlboard/examples/crontab.example'; do
  awk -v want="$entry" '{ line = $1; for (i = 6; i <= NF; i++) line = line " " $i }
    line == want { found = 1 } END { exit !found }' "$scratch/contents" ||
    fail "package lacks: $entry"
done
[ "$(grep -vc '/$' "$scratch/contents")" = 9 ] || { cat "$scratch/contents" >&2; fail "package holds other files"; }

root="$scratch/root"
dpkg -x "$deb" "$root"
for page in dlboard.1 boardview.1; do
  cmp "$source/man/$page" "$root/usr/share/man/man1/$page" || fail "packaged $page differs"
done
# The packaged programs are stripped of their symbol tables.
needtool readelf binutils
for program in dlboard ulboard boardview; do
  ! readelf -S "$root/usr/bin/$program" | grep -q '\.symtab' || fail "$program is not stripped"
done
checkprograms "$root/usr/bin"
echo "Debian package: ok ($(basename "$deb"), Depends: $depends)"
