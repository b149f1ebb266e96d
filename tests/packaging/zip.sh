# The Windows package: cpack -G ZIP makes it, it holds the two programs,
# README.TXT and LICENSE.TXT in DOS text and the demo BBS, the programs need
# no DLL beyond Windows' own, and unpacked they run the demo BBS (under
# wine, through the build's emulator).
. "$(dirname "$0")/lib.sh" "$@"

needtool cpack cmake
needtool unzip unzip
needtool x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64

version=$(sed -n 's/^project(dlboard VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
name=dlboard-$version-windows-x64
# A third argument names a package made already (by tools/release).
if [ -n "${3:-}" ]; then
  zip=$3
else
  keepmanifest
  cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack -G ZIP failed"; }
  zip=$scratch/pkg/$name.zip
fi
[ -f "$zip" ] || fail "no $name.zip"
[ "$(basename "$zip")" = "$name.zip" ] || fail "package file is $(basename "$zip")"

unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort >"$scratch/files"
cat >"$scratch/files.expected" <<LIST
$name/DEMO/DLPATH.LST
$name/DEMO/DOWNLOAD.TXT
$name/DEMO/FILES/MAIN/DOOM.ZIP
$name/DEMO/FILES/MAIN/TETRIS.ZIP
$name/DEMO/FILES/UPLOADS/DOOM.ZIP
$name/DEMO/FILES/UPLOADS/NOTES.TXT
$name/DEMO/dlboard.cfg
$name/DEMO/dlboard.exc
$name/DEMO/ulboard.cfg
$name/DEMO/ulboard.exc
$name/LICENSE.TXT
$name/README.TXT
$name/boardlog.exe
$name/boardview.exe
$name/dlboard.exe
$name/ulboard.exe
LIST
diff "$scratch/files.expected" "$scratch/files" >&2 || fail "the package holds other files"
unzip -Z1 "$zip" | grep -qx "$name/DEMO/graph/" || fail "the demo BBS has no graph folder"

root=$scratch/root
mkdir -p "$root"
unzip -q "$zip" -d "$root"
top=$root/$name

# DOS text: every line ends in CR LF.
for file in README.TXT LICENSE.TXT DEMO/dlboard.cfg DEMO/ulboard.cfg DEMO/dlboard.exc DEMO/ulboard.exc \
  DEMO/DLPATH.LST DEMO/DOWNLOAD.TXT; do
  [ -s "$top/$file" ] || fail "$file is empty"
  ! tr -d '\r' <"$top/$file" | cmp -s - "$top/$file" || fail "$file has no CR LF"
  [ "$(grep -c $'\r$' "$top/$file")" = "$(wc -l <"$top/$file")" ] || fail "$file has a line without CR"
done
tr -d '\r' <"$top/LICENSE.TXT" | cmp - "$source/LICENSE" || fail "LICENSE.TXT is not LICENSE"
for text in "dlboard and ulboard $version" 'The configuration file' 'schtasks /Create' 'The demo BBS' \
  'ERRORLEVEL' 'OEM code page' 'boardview.exe GRAPH' 'boardlog.exe synchronet --update' \
  'boardlog.exe synchronet --sysops'; do
  grep -qF "$text" "$top/README.TXT" || fail "README.TXT lacks \"$text\""
done
grep -qx $'FILES\\\\MAIN\\\\\r' "$top/DEMO/DLPATH.LST" || fail "the demo's DLPATH.LST: $(cat "$top/DEMO/DLPATH.LST")"

# Statically linked: nothing to ship beside the programs.
for program in dlboard ulboard boardlog boardview; do
  x86_64-w64-mingw32-objdump -p "$top/$program.exe" | sed -n 's/^\tDLL Name: //p' | LC_ALL=C sort \
    >"$scratch/dlls"
  printf 'KERNEL32.dll\nmsvcrt.dll\n' | cmp -s - "$scratch/dlls" ||
    fail "$program.exe needs $(tr '\n' ' ' <"$scratch/dlls")"
done

[ ${#emulator[@]} -gt 0 ] || skip "no emulator to run the Windows programs with"
for program in dlboard ulboard; do
  status=0
  (cd "$top/DEMO" && "${emulator[@]}" "$top/$program.exe" </dev/null >"$scratch/out" 2>"$scratch/err") ||
    status=$?
  [ "$status" = 0 ] || { cat "$scratch/err" >&2; fail "$program.exe on the demo BBS exited $status"; }
  [ ! -s "$scratch/out" ] || fail "$program.exe wrote to stdout"
  head -1 "$scratch/err" | grep -q '^Processing download.txt \[[0-9]' ||
    fail "$program.exe's console rows: $(cat "$scratch/err")"
done
for bulletin in dndat1 dndat2 updat1; do
  [ -s "$top/DEMO/graph/$bulletin" ] || fail "the demo run wrote no $bulletin"
done
# boardview.exe shows a bulletin the run wrote as plain text (its output is
# no console here) and says that it draws no pictures.
status=0
(cd "$top/DEMO" && "${emulator[@]}" "$top/boardview.exe" 'graph\dndat1' </dev/null >"$scratch/out" \
  2>"$scratch/err") || status=$?
[ "$status" = 0 ] || { cat "$scratch/err" >&2; fail "boardview.exe graph\dndat1 exited $status"; }
[ ! -s "$scratch/err" ] || fail "boardview.exe wrote to stderr: $(cat "$scratch/err")"
grep -q '^  1\. ' "$scratch/out" || fail "boardview.exe showed: $(cat "$scratch/out")"
! grep -q $'[\x1b\r]' "$scratch/out" || fail "boardview.exe wrote escape codes or CRs to a file"
status=0
(cd "$top/DEMO" && "${emulator[@]}" "$top/boardview.exe" --png x.png 'graph\dndat1' </dev/null \
  >/dev/null 2>"$scratch/err") || status=$?
[ "$status" = 1 ] || fail "boardview.exe --png exited $status"
grep -q 'built without libansilove' "$scratch/err" || fail "boardview.exe --png said: $(cat "$scratch/err")"
# boardlog.exe turns a Synchronet daily log into the transfer log.
mkdir -p "$scratch/LOGS"
printf '%s\r\n' '@  09:14a  Mon Jan 06 2025            Node   1' \
  '++ (0012)  Joe Caller                 Logon 4711 - 1' \
  'D- downloaded GAME.ZIP (3000 bytes) from Main Files' >"$scratch/LOGS/010625.log"
status=0
(cd "$scratch" && "${emulator[@]}" "$top/boardlog.exe" synchronet LOGS </dev/null >"$scratch/out" \
  2>"$scratch/err") || status=$?
[ "$status" = 0 ] || { cat "$scratch/err" >&2; fail "boardlog.exe exited $status"; }
printf '(D),Joe Caller,01-06-2025,09:14,GAME.ZIP\r\n' | cmp - "$scratch/out" ||
  fail "boardlog.exe wrote: $(cat "$scratch/out")"
echo "Windows package: ok ($(basename "$zip"))"
