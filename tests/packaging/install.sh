# A staged install: cmake --install with a prefix puts every file in its
# place, and the installed programs run a BBS.
. "$(dirname "$0")/lib.sh" "$@"

keepmanifest
stage="$scratch/stage"
cmake --install "$build" --prefix "$stage/usr" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }

# Every installed file and link, no more and no less.
(cd "$stage" && find . ! -type d | LC_ALL=C sort) >"$scratch/files"
cat >"$scratch/files.expected" <<'LIST'
./usr/bin/boardlog
./usr/bin/boardview
./usr/bin/dlboard
./usr/bin/ulboard
./usr/share/doc/dlboard/changelog.gz
./usr/share/doc/dlboard/copyright
./usr/share/doc/dlboard/examples/crontab.example
./usr/share/doc/dlboard/examples/dlboard.service
./usr/share/doc/dlboard/examples/dlboard.timer
./usr/share/doc/dlboard/examples/top.html
./usr/share/man/man1/boardlog.1.gz
./usr/share/man/man1/boardview.1.gz
./usr/share/man/man1/dlboard.1.gz
./usr/share/man/man1/ulboard.1.gz
LIST
diff "$scratch/files.expected" "$scratch/files" >&2 || fail "installed files differ"
[ "$(readlink "$stage/usr/share/man/man1/ulboard.1.gz")" = dlboard.1.gz ] ||
  fail "ulboard.1.gz is not a link to dlboard.1.gz"
for page in dlboard.1 boardview.1 boardlog.1; do
  gzip -dc "$stage/usr/share/man/man1/$page.gz" | cmp - "$source/man/$page" || fail "$page differs"
done
cmp "$source/packaging/copyright" "$stage/usr/share/doc/dlboard/copyright" || fail "copyright differs"
gzip -dc "$stage/usr/share/doc/dlboard/changelog.gz" | cmp - "$source/packaging/changelog" ||
  fail "changelog differs"
for f in dlboard.service dlboard.timer crontab.example; do
  cmp "$source/contrib/$f" "$stage/usr/share/doc/dlboard/examples/$f" || fail "$f differs"
done
cmp "$source/contrib/web/top.html" "$stage/usr/share/doc/dlboard/examples/top.html" || fail "top.html differs"

# Either name finds the one page in the staged install.
needtool man man-db
for name in dlboard ulboard; do
  page=$(MANPATH="$stage/usr/share/man" man -w "$name" 2>/dev/null) ||
    fail "man does not find $name in the staged install"
  [ "$(realpath "$page")" = "$(realpath "$stage/usr/share/man/man1/dlboard.1.gz")" ] ||
    fail "man finds $name at $page"
done
for name in boardview boardlog; do
  page=$(MANPATH="$stage/usr/share/man" man -w "$name" 2>/dev/null) ||
    fail "man does not find $name in the staged install"
  [ "$(realpath "$page")" = "$(realpath "$stage/usr/share/man/man1/$name.1.gz")" ] ||
    fail "man finds $name at $page"
done

checkprograms "$stage/usr/bin"
echo "staged install: ok"
