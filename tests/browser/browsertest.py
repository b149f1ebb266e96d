"""boardview --html pages and contrib/web/top.html in a real browser.

Every demo bulletin and a colour table bulletin is written as a page, shown
in headless Chromium at a 1280-pixel-wide window and compared with what
boardview says of the same file: the screenshot against the PNG, cell by
cell (pagecheck), the text a select-all copies against --plain, and the
page's width against 80 cells. Then top.html, served with the demo's JSON
beside it from 127.0.0.1, must show the demo's users in rank order; after
a second run on a log with more downloads it must show how each moved.

usage: browsertest.py SOURCE BINDIR BOARDVIEW PAGECHECK WORKDIR
Exits 0 when all holds, 1 when something does not, 77 when no Chromium can
start here (the test is then skipped, and says why).
"""

import datetime
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402

SKIPPED = 77
ROWHEIGHT = 19

failures = []


def fail(what, detail):
    failures.append(what)
    print(f"FAIL {what}: {detail}", file=sys.stderr)


def ok(what):
    print(f"ok   {what}")


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, capture_output=True, timeout=300)


def colourtable():
    """Every foreground on every background as a full block, two half
    blocks and a letter, a row of 80 cells a background; then the box and
    shade characters and letters on black and on blue."""
    rows = []
    for background in range(8):
        row = b""
        for foreground in range(16):
            halves = b"\xdf\xdd" if foreground % 2 == 0 else b"\xdc\xde"
            row += b"@X%X%X" % (background, foreground) + b"\xdb" + halves + b"x "
        rows.append(row)
    rows.append(b"@X07\xc9\xcd\xbb\xba\xc8\xbc\xda\xc4\xbf\xb3\xc0\xd9 \xb0\xb1\xb2 @#WM%&<>\"' "
                b"@X1F\xc9\xcd\xbb \xb0\xb1\xb2 text on blue@POS:79@\xdb\xdb")
    rows.append(b"")
    rows.append(b"@X0E after an empty row")
    return b"\r\n".join(rows) + b"\r\n"


MEASURE = """(() => {
  const pre = document.querySelector('pre');
  const box = pre.getBoundingClientRect();
  const spans = Array.from(pre.querySelectorAll('span'));
  const right = spans.length ? Math.max(...spans.map(s => s.getBoundingClientRect().right)) : box.left;
  document.execCommand('selectAll');
  const copied = window.getSelection().toString();
  window.getSelection().removeAllRanges();
  return {x: box.left, y: box.top, width: box.width, height: box.height, right: right,
          scrollwidth: document.documentElement.scrollWidth, innerwidth: window.innerWidth,
          title: document.title, copied: copied};
})()"""


def checkpage(browser, bbs, name, pagecheck, boardview, fullrow):
    base = name.replace("/", "_")
    page = os.path.join(bbs, "pages", base + ".html")
    picture = os.path.join(bbs, "pages", base + ".png")
    for option, output in (("--html", page), ("--png", picture)):
        result = run([boardview, option, output, name], bbs)
        if result.returncode != 0:
            fail(f"{name} {option}", result.stderr.decode(errors="replace"))
            return
    plain = run([boardview, "--plain", name], bbs).stdout.decode()
    rows = plain.count("\n")

    session = browser.open("file://" + page)
    seen = browser.evaluate(session, MEASURE)
    cellwidth = seen["width"] / 80

    # The page is 80 cells wide, its rows the screen's, nothing to scroll sideways.
    if seen["scrollwidth"] > seen["innerwidth"]:
        fail(f"{name}: width", f"{seen['scrollwidth']} pixels to scroll in a {seen['innerwidth']}-pixel window")
    elif abs(seen["height"] - rows * ROWHEIGHT) > 0.5:
        fail(f"{name}: rows", f"the page is {seen['height']} pixels high, not {rows} rows of {ROWHEIGHT}")
    elif fullrow and abs(seen["right"] - (seen["x"] + seen["width"])) > 0.5:
        fail(f"{name}: width", f"a full row ends at {seen['right']}, the 80 cells at {seen['x'] + seen['width']}")
    elif seen["title"] != name:
        fail(f"{name}: title", repr(seen["title"]))
    else:
        ok(f"{name}: 80 cells of {cellwidth:.3f} pixels, {rows} rows, no sideways scrolling")

    # What a select-all copies is what --plain shows, but for the blanks on
    # a colour at a row's end, which the page shows and --plain leaves out.
    copied = seen["copied"]
    copiedrows = [row.rstrip(" ") for row in copied.split("\n")] if copied else []
    asplain = "".join(row + "\n" for row in copiedrows)
    if asplain != plain:
        fail(f"{name}: text", f"the page copies {asplain!r}, --plain shows {plain!r}")
    else:
        ok(f"{name}: the copied text is --plain's, character for character")

    shot = os.path.join(bbs, "pages", base + ".shot.png")
    with open(shot, "wb") as out:
        out.write(browser.screenshot(session, seen["x"], seen["y"], seen["width"], max(seen["height"], 1)))
    result = run([pagecheck, name, shot, picture, repr(cellwidth), str(ROWHEIGHT)], bbs)
    if result.returncode != 0:
        fail(f"{name}: screenshot", (result.stdout + result.stderr).decode(errors="replace"))
    else:
        ok(f"{name}: the screenshot is the picture, cell by cell ({result.stdout.decode().strip()})")


class quiethandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


TABLE = """(async () => {
  for (let i = 0; i < 100; ++i) {
    const rows = document.querySelectorAll('tbody tr');
    if (rows.length) return Array.from(rows).map(r => Array.from(r.cells).map(c => c.textContent));
    await new Promise(done => setTimeout(done, 50));
  }
  return document.body.innerText;
})()"""


def movement(user):
    """What top.html shows of a user's move since the ranking before."""
    if user["previous"] is None:
        return "new"
    places = user["previous"] - user["rank"]
    return f"\u25b2{places}" if places > 0 else f"\u25bc{-places}" if places < 0 else "="


def checktoppage(browser, source, jsonpath, work, moves):
    """top.html beside the ranking, served from 127.0.0.1 only; moves is
    what its move column must show (None: no such column)."""
    site = os.path.join(work, "site")
    os.makedirs(site, exist_ok=True)
    shutil.copy(os.path.join(source, "contrib", "web", "top.html"), site)
    shutil.copy(jsonpath, os.path.join(site, "top.json"))
    with open(jsonpath, encoding="utf-8") as ranking:
        users = json.load(ranking)["users"]

    def handler(*args, **kwargs):
        return quiethandler(*args, directory=site, **kwargs)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        session = browser.open(f"http://127.0.0.1:{server.server_address[1]}/top.html")
        shown = browser.evaluate(session, TABLE)
    finally:
        server.shutdown()
    what = "top.html after the second run" if moves else "top.html"
    if moves is None and any("previous" in u for u in users):
        fail(what, "the first run's ranking tells ranks before it")
        return
    if moves is not None and [movement(u) for u in users] != moves:
        fail(what, f"the ranking's moves are {[movement(u) for u in users]!r}, not {moves!r}")
        return
    expected = [[str(u["rank"])] + ([movement(u)] if moves else []) +
                [u["name"], f"{u['bytes']:,}", str(u["files"]), u["share"] + "%"] for u in users]
    if shown != expected:
        fail(what, f"it shows {shown!r}, the ranking is {expected!r}")
    elif moves:
        ok(f"{what} shows the {len(users)} users with their moves: {' '.join(moves)}")
    else:
        ok(f"{what} shows the {len(users)} users of the ranking in rank order with their bytes")


def downloadmore(bbs):
    """More downloads today: Cat Cole rises to the top, Gus Gray is new
    (a file of no length, after Dan Dee), and the rest fall one place or
    stay."""
    today = datetime.date.today().strftime("%m-%d-%Y")
    with open(os.path.join(bbs, "DOWNLOAD.TXT"), "ab") as log:
        for line in (f"(D),Cat Cole,{today},1,DOOM.ZIP", f"(D),Cat Cole,{today},1,DOOM.ZIP",
                     f"(D),Gus Gray,{today},1,MISSING.ZIP"):
            log.write(line.encode() + b"\r\n")


def main():
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    source, bindir, boardview, pagecheck, work = (os.path.abspath(a) for a in sys.argv[1:])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    bbs = os.path.join(work, "bbs")
    demo = run(["bash", os.path.join(source, "demo", "run"), "--bindir", bindir, "--keep", bbs], work)
    if demo.returncode != 0:
        fail("demo/run", demo.stderr.decode(errors="replace"))
        return 1
    ranked = run([os.path.join(bindir, "dlboard"), "--json", "top.json"], bbs)
    if ranked.returncode != 0:
        fail("dlboard --json", ranked.stderr.decode(errors="replace"))
        return 1
    os.makedirs(os.path.join(bbs, "pages"))
    with open(os.path.join(bbs, "colours"), "wb") as table:
        table.write(colourtable())

    try:
        browser = chromium.Browser()
    except chromium.CannotStart as why:
        print(f"SKIPPED: Chromium cannot start here, so no page is seen in a browser: {why}")
        return SKIPPED
    try:
        for name in ("graph/dndat1", "graph/dndat2", "graph/updat1"):
            checkpage(browser, bbs, name, pagecheck, boardview, fullrow=False)
        checkpage(browser, bbs, "colours", pagecheck, boardview, fullrow=True)
        checktoppage(browser, source, os.path.join(bbs, "top.json"), work, None)
        downloadmore(bbs)
        again = run([os.path.join(bindir, "dlboard"), "--json", "top.json"], bbs)
        if again.returncode != 0:
            fail("dlboard --json, again", again.stderr.decode(errors="replace"))
        else:
            checktoppage(browser, source, os.path.join(bbs, "top.json"), work,
                         ["\u25b23", "\u25bc1", "\u25bc1", "\u25bc1", "=", "new"])
    finally:
        browser.close()
    if failures:
        print(f"{len(failures)} checks failed: {', '.join(failures)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
