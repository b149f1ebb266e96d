# The manual pages: man reads them without a warning, they render within 80
# columns, they hold every section a sysop looks for, and they name every
# message the programs can print.
. "$(dirname "$0")/lib.sh" "$@"

needtool man man-db
needtool groff groff-base
needtool wc coreutils

page="$source/man/dlboard.1"
[ "$(readlink "$source/man/ulboard.1")" = dlboard.1 ] || fail "man/ulboard.1 is not a link to dlboard.1"

viewpage="$source/man/boardview.1"
logpage="$source/man/boardlog.1"
for file in "$page" "$source/man/ulboard.1" "$viewpage" "$logpage"; do
  for locale in C C.UTF-8; do
    LC_ALL=$locale MANWIDTH=80 man --warnings -l "$file" >"$scratch/page.txt" 2>"$scratch/warnings" ||
      { cat "$scratch/warnings" >&2; fail "man -l $file failed ($locale)"; }
    [ ! -s "$scratch/warnings" ] || { cat "$scratch/warnings" >&2; fail "man warns on $file ($locale)"; }
    width=$(LC_ALL=$locale wc -L <"$scratch/page.txt")
    [ "$width" -le 80 ] || {
      LC_ALL=$locale awk 'length > 80' "$scratch/page.txt" >&2
      fail "$file renders $width columns wide ($locale)"
    }
  done
done
# Every warning groff knows, not only those man asks for.
for file in "$page" "$viewpage" "$logpage"; do
  groff -man -ww -z "$file" 2>"$scratch/warnings" && [ ! -s "$scratch/warnings" ] ||
    { cat "$scratch/warnings" >&2; fail "groff -ww warns on $file"; }
done

LC_ALL=C MANWIDTH=80 man -l "$page" >"$scratch/page.txt" 2>/dev/null
for section in NAME SYNOPSIS DESCRIPTION FILES 'EXIT STATUS' DIAGNOSTICS ENVIRONMENT \
  NOTES EXAMPLES 'SEE ALSO'; do
  grep -qx "$section" "$scratch/page.txt" || fail "no $section section"
done
grep -q '^dlboard, ulboard \\- ' "$page" || fail "NAME does not name both programs"

# Every error message in the sources, and the progress rows, stand in the
# page exactly as the programs print them.
grep -rhoE --exclude=logmain.cc '"Error [^"\\]*' "$source/run" "$source/tally" "$source/bulletin" "$source/platform" |
  sed 's/^"//' | LC_ALL=C sort -u >"$scratch/messages"
[ "$(wc -l <"$scratch/messages")" -ge 8 ] || { cat "$scratch/messages" >&2; fail "found too few messages"; }
# The rows the driver writes whole (those without "Error" too).
grep -ohE 'screen\.write\("[A-Z][^"\\]*\\r\\n"\)' "$source/run/driver.cc" |
  sed 's/^screen\.write("//; s/\\r\\n")$//' >>"$scratch/messages"
grep -qx 'Figures too large' "$scratch/messages" || fail "the driver's whole rows are not found"
# The messages every program shares (text/): each page names them.
grep -ohE 'message\[\] = "[^"]+' "$source/text/"*.h | sed 's/^[^"]*"//' >"$scratch/shared"
[ -s "$scratch/shared" ] || fail "found no shared message"
cat "$scratch/shared" >>"$scratch/messages"
for progress in 'Processing download.txt [' 'Sorting users.' 'Writing bulletin(s).' 'Writing bulletin(s)'; do
  grep -rqF "\"$progress" "$source/run" || fail "the programs no longer print \"$progress\""
  echo "$progress" >>"$scratch/messages"
done
while IFS= read -r message; do
  grep -qF -- "$message" "$page" || fail "the page lacks the message \"$message\""
done <"$scratch/messages"

# The examples: the crontab line and the unit settings are those of contrib/.
cronline=$(grep -v '^#' "$source/contrib/crontab.example" | grep -v '^$' | head -1 | tr -s ' ')
grep -v '^\.' "$page" | sed 's/\\-/-/g' | tr -s ' ' | grep -qxF "$cronline" ||
  fail "the page's crontab line is not that of contrib/crontab.example: $cronline"
for key in OnCalendar WorkingDirectory ReadWritePaths User; do
  unit=$(grep -h "^$key=" "$source/contrib/dlboard.service" "$source/contrib/dlboard.timer")
  sed 's/\\-/-/g' "$page" | grep -qxF "$unit" || fail "the page's $key is not that of contrib/: $unit"
done
# boardview's page: its sections, every option of its usage text and every
# message of its sources, as the page shows them rendered on one line.
LC_ALL=C MANWIDTH=400 man -l "$viewpage" >"$scratch/view.txt" 2>/dev/null
for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' DIAGNOSTICS ENVIRONMENT EXAMPLES 'SEE ALSO'; do
  grep -qx "$section" "$scratch/view.txt" || fail "boardview.1 has no $section section"
done
grep -ohE -- '"  (-h, )?--[a-z-]+' "$source/view/options.cc" | sed 's/^" *//; s/^-h, //' |
  LC_ALL=C sort -u >"$scratch/viewoptions"
[ "$(wc -l <"$scratch/viewoptions")" -ge 6 ] || { cat "$scratch/viewoptions" >&2; fail "found too few options"; }
grep -ohE '(complain\(|error = )"[^"]+' "$source/view/"*.cc | sed 's/^[^"]*"//; s/ *$//' |
  LC_ALL=C sort -u >"$scratch/viewmessages"
[ "$(wc -l <"$scratch/viewmessages")" -ge 6 ] || { cat "$scratch/viewmessages" >&2; fail "found too few messages"; }
while IFS= read -r text; do
  grep -qF -- "$text" "$scratch/view.txt" || fail "boardview.1 lacks \"$text\""
done < <(cat "$scratch/viewoptions" "$scratch/viewmessages" "$scratch/shared")
grep -qF "more than 2000 rows; only the first 2000 are shown" "$scratch/view.txt" ||
  fail "boardview.1 does not name the rows kept"
grep -q 'screenrowlimit = 2000;' "$source/view/screen.h" || fail "the rows kept are no longer 2000"
# boardlog's page: its sections, every option of its usage text, every
# message row and every reason a line is left out for, as the page shows
# them rendered on one line.
LC_ALL=C MANWIDTH=1000 man -l "$logpage" >"$scratch/log.txt" 2>/dev/null
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES 'EXIT STATUS' DIAGNOSTICS ENVIRONMENT \
  EXAMPLES 'SEE ALSO'; do
  grep -qx "$section" "$scratch/log.txt" || fail "boardlog.1 has no $section section"
done
grep -ohE -- '"  (-h, )?--[a-z-]+' "$source/run/logmain.cc" | sed 's/^" *//; s/^-h, //' |
  LC_ALL=C sort -u >"$scratch/logoptions"
[ "$(wc -l <"$scratch/logoptions")" -ge 4 ] || { cat "$scratch/logoptions" >&2; fail "found too few boardlog options"; }
{
  grep -ohE '"(Error|Warning: )[^"\\]*' "$source/run/logmain.cc" "$source/logs/"*.cc | sed 's/^"//; s/ *$//'
  grep -ohE '(unreadable\(|return )"[a-z]([^"\\]|\\.)*"' "$source/logs/"*.cc |
    sed 's/^[^"]*"//; s/"$//; s/\\"/"/g'
  grep -ohE 'badusage\(rows, "[^"]+' "$source/run/logmain.cc" | sed 's/^[^"]*"/boardlog: /'
  grep -ohE 'error = [^"]*"[^"]+' "$source/run/sysopsoptions.cc" | sed 's/^[^"]*"/boardlog: /; s/ *$//'
} | grep -v '^Warning: $' | LC_ALL=C sort -u >"$scratch/logmessages"
[ "$(wc -l <"$scratch/logmessages")" -ge 30 ] || { cat "$scratch/logmessages" >&2; fail "found too few boardlog messages"; }
while IFS= read -r text; do
  grep -qF -- "$text" "$scratch/log.txt" || fail "boardlog.1 lacks \"$text\""
done < <(cat "$scratch/logoptions" "$scratch/logmessages" "$scratch/shared")
echo "manual pages: ok ($(wc -l <"$scratch/messages") messages; boardview $(cat "$scratch/viewoptions" "$scratch/viewmessages" | wc -l))"
