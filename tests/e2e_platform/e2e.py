#!/usr/bin/env python3
"""End-to-end runs of the platform's demonstration program (qlxdemo).

Cases:
  headless  scripted runs with --headless: taps, keys, typed text, a message box answered by a
            tap, shot and dump, the dump checked field by field against docs/automation.md
  cli       the command line and the script rules: bad flags, unknown commands, quit, stdin
  window    the same input given to a real window under Xvfb with xdotool; the final dump must
            equal the headless one (skipped, status 77, when Xvfb or xdotool is missing)
  seam      SDL2 is included by the window presenter only

Tap points are derived from a first dump of the program, so layout changes in the controls do
not break the test; what is checked is the behaviour.
"""
import argparse
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
FAILURES = []


def check(cond, what):
    if not cond:
        FAILURES.append(what)
        print("FAIL:", what, file=sys.stderr)
    return cond


def sanitizer_env(env=None):
    """The environment with fontconfig's caches kept out of the leak report."""
    env = dict(env if env is not None else os.environ)
    supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), "suppressions=" + supp]))
    return env


def with_asan_options(env, options):
    """The environment with `options` added after the caller's ASAN_OPTIONS (later ones win)."""
    env = dict(env)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), options]))
    return env


def run(demo, args, script=None, cwd=None, timeout=60, env=None):
    return subprocess.run([demo] + args, input=script, capture_output=True, text=True, cwd=cwd,
                          timeout=timeout, env=sanitizer_env(env))


def headless(demo, script, cwd):
    p = run(demo, ["--headless", "--script", "-"], script, cwd)
    if p.returncode != 0:
        raise SystemExit("headless run failed (%d):\n%s\nscript:\n%s" % (p.returncode, p.stderr, script))
    return p


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


# ---- The dump ----------------------------------------------------------------------------------
BASE_FIELDS = {"handle": int, "class": str, "id": int, "parent": int, "owner": int, "visible": bool,
               "enabled": bool, "text": str, "rect": list, "style": int}


def is_rect(r):
    return isinstance(r, list) and len(r) == 4 and all(isinstance(v, int) for v in r)


def check_dump(d, label):
    """Checks the whole dump against the documented format; returns the windows."""
    check(set(d.keys()) >= {"screen", "focus", "sip", "windows"}, label + ": top-level keys")
    check(d.get("screen") == {"width": 240, "height": 320}, label + ": screen 240 x 320")
    check(isinstance(d.get("focus"), int), label + ": focus is a handle")
    sip = d.get("sip", {})
    check(isinstance(sip.get("up"), bool) and isinstance(sip.get("buttonHidden"), bool), label + ": sip")
    wins = d.get("windows", [])
    seen = {}
    for i, w in enumerate(wins):
        for k, t in BASE_FIELDS.items():
            check(k in w and isinstance(w[k], t) and not (t is int and isinstance(w[k], bool)),
                  "%s: window %d field %s" % (label, i, k))
        check(is_rect(w.get("rect")), "%s: window %d rect" % (label, i))
        h = w.get("handle")
        check(h not in seen and h != 0, "%s: handle %s unique and nonzero" % (label, h))
        if w.get("parent"):
            # Children come after their parent.
            check(w["parent"] in seen, "%s: window %s listed after its parent" % (label, h))
            if w["parent"] in seen and not wins[seen[w["parent"]]]["visible"]:
                check(not w["visible"], "%s: child %s of a hidden window is not visible" % (label, h))
        seen[h] = i
        cls = w.get("class", "").upper()
        if cls == "LISTBOX":
            check(isinstance(w.get("items"), list) and all(isinstance(s, str) for s in w["items"]),
                  label + ": list box items")
            for k in ("selected", "top", "itemHeight"):
                check(isinstance(w.get(k), int), label + ": list box " + k)
        if cls == "BUTTON":
            check(w.get("checked") in (0, 1, 2, True, False), label + ": button checked")
        if cls == "EDIT":
            check(isinstance(w.get("firstVisibleLine"), int), label + ": edit firstVisibleLine")
    if d.get("focus"):
        check(d["focus"] in seen, label + ": focus is a live window")
    return wins


def find(wins, cls=None, text=None, wid=None, parent=None):
    out = [w for w in wins
           if (cls is None or w["class"].upper() == cls.upper())
           and (text is None or w["text"] == text)
           and (wid is None or w["id"] == wid)
           and (parent is None or w["parent"] == parent)]
    return out[0] if len(out) == 1 else None


def centre(w):
    x, y, cx, cy = w["rect"]
    return x + cx // 2, y + cy // 2


class Layout:
    """Tap points of the demonstration program, read from its first dump."""

    def __init__(self, wins):
        self.main = find(wins, text="Platform demo", parent=0)
        h = self.main["handle"]
        self.list = find(wins, cls="LISTBOX", parent=h)
        self.edit = find(wins, cls="EDIT", parent=h)
        self.status = find(wins, wid=107, parent=h)
        self.radios = {t: find(wins, cls="BUTTON", text=t, parent=h) for t in ("Small", "Medium", "Large")}
        self.message = find(wins, cls="BUTTON", text="Message", parent=h)

    def row(self, n):
        x, y, cx, _ = self.list["rect"]
        ih = self.list["itemHeight"]
        top = self.list["top"]
        return x + cx // 3, y + 2 + ih * (n - top) + ih // 2


def read_layout(demo, work):
    headless(demo, "dump layout.json\n", work)
    d = load(os.path.join(work, "layout.json"))
    wins = check_dump(d, "layout")
    lay = Layout(wins)
    for name in ("main", "list", "edit", "status", "message"):
        if not check(getattr(lay, name) is not None, "layout: the demo's %s window found once" % name):
            raise SystemExit(1)
    for t, w in lay.radios.items():
        if not check(w is not None, "layout: radio button %s" % t):
            raise SystemExit(1)
    return d, lay


def find_box(wins, lay):
    return find(wins, text="Demo message", parent=0)


def box_ok_point(demo, work, lay):
    mx, my = centre(lay.message)
    headless(demo, "tap %d %d\ndump box0.json\n" % (mx, my), work)
    wins = check_dump(load(os.path.join(work, "box0.json")), "box0")
    box = find_box(wins, lay)
    if not check(box is not None, "message box window present while it waits"):
        raise SystemExit(1)
    ok = find(wins, cls="BUTTON", text="OK", parent=box["handle"])
    if not check(ok is not None, "message box has an OK button child"):
        raise SystemExit(1)
    return centre(ok)


def scripted_actions(lay, ok_point):
    """The user actions of the main case as a script."""
    rx, ry = lay.row(2)
    mx, my = centre(lay.radios["Medium"])
    ex, ey = centre(lay.edit)
    bx, by = centre(lay.message)
    return ("# pick the third row, step down, choose Medium, type into the edit box\n"
            "tap %d %d\ndump pick.json\nkey Down\ndump down.json\ntap %d %d\n\ntap %d %d\ntype kiwi 42\n"
            "shot demo.png\ndump demo.json\n"
            "# the message box takes the next commands in its own loop\n"
            "tap %d %d\ndump box.json\ntap %d %d\ndump final.json\n"
            % (rx, ry, mx, my, ex, ey, bx, by, ok_point[0], ok_point[1]))


FRUIT = ["Apple", "Apricot", "Banana", "Blueberry", "Cherry", "Date", "Fig", "Grape", "Kiwi", "Lemon",
         "Mango", "Orange", "Peach", "Pear", "Plum"]


# ---- PNG ---------------------------------------------------------------------------------------
def read_png(path):
    """Returns (width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6):
                raise ValueError("unexpected PNG format %d/%d" % (depth, ctype))
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def check_shot(path, lay):
    if not check(os.path.exists(path), "shot written"):
        return
    w, h, rows = read_png(path)
    check((w, h) == (240, 320), "shot is 240 x 320, not %d x %d" % (w, h))
    colours = {p for row in rows for p in row}
    check(len(colours) > 8, "shot shows more than a blank screen (%d colours)" % len(colours))
    # The selected list row is highlighted: its middle differs from an unselected row's.
    sel = Layout.row(lay, lay.list["selected"])
    other = Layout.row(lay, lay.list["selected"] + 2)
    check(rows[sel[1]][sel[0] - 20] != rows[other[1]][other[0] - 20], "the selected row is highlighted")


# ---- Cases -------------------------------------------------------------------------------------
def case_headless(demo, work):
    d0, lay = read_layout(demo, work)
    check(lay.main["rect"] == [0, 26, 240, 294], "the main window fills the work area")
    check(lay.list["items"] == FRUIT, "list box items in order")
    check(lay.list["selected"] == -1 and lay.list["top"] == 0, "nothing selected at first, top row 0")
    check(lay.list["itemHeight"] > 0, "list item height")
    check(lay.radios["Small"]["checked"] and not lay.radios["Medium"]["checked"], "Small checked at first")
    check(lay.status["text"] == "Ready", "status at first")
    check(all(w["visible"] for w in d0["windows"]), "every window of the demo on screen")

    ok = box_ok_point(demo, work, lay)
    headless(demo, scripted_actions(lay, ok), work)

    pick = Layout(check_dump(load(os.path.join(work, "pick.json")), "pick"))
    check(pick.list["selected"] == 2, "a tap on the third row selects it")
    check(pick.status["text"] == "Picked Banana", "the tap notified the parent (LBN_SELCHANGE)")
    down = Layout(check_dump(load(os.path.join(work, "down.json")), "down"))
    check(down.list["selected"] == 3 and down.status["text"] == "Picked Blueberry", "Down moves and notifies")

    d = load(os.path.join(work, "demo.json"))
    lay2 = Layout(check_dump(d, "demo"))
    check([lay2.radios[t]["checked"] for t in ("Small", "Medium", "Large")] == [False, True, False],
          "Medium alone checked in its group")
    check(lay2.edit["text"] == "kiwi 42", "typed text reaches the edit box: %r" % lay2.edit["text"])
    check(lay2.status["text"] == "Typed kiwi 42", "EN_CHANGE notified: %r" % lay2.status["text"])
    check(d["focus"] == lay2.edit["handle"], "the tapped edit box has the focus")
    check_shot(os.path.join(work, "demo.png"), lay2)

    box_wins = check_dump(load(os.path.join(work, "box.json")), "box")
    box = find_box(box_wins, lay2)
    if check(box is not None, "message box listed while it waits"):
        check(box["owner"] == lay2.main["handle"], "message box owned by the main window")
        check(box["visible"] and box["enabled"], "message box on screen")
        kids = [w for w in box_wins if w["parent"] == box["handle"]]
        check(any(w["class"].upper() == "STATIC" and w["text"] == "Hello from the demonstration program."
                  for w in kids), "message text is a static child of the box")
        check(any(w["class"].upper() == "BUTTON" and w["text"] == "OK" for w in kids), "OK button child")
        check(box_wins.index(box) > box_wins.index(find(box_wins, text="Platform demo", parent=0)),
              "the box is above the main window in z-order")
        main_now = find(box_wins, text="Platform demo", parent=0)
        check(not main_now["enabled"], "the owner is disabled while the box is up")

    fin = load(os.path.join(work, "final.json"))
    fin_wins = check_dump(fin, "final")
    check(find_box(fin_wins, lay2) is None, "the tap on OK closed the box")
    lay3 = Layout(fin_wins)
    check(lay3.status["text"] == "Message answered 1", "MessageBoxW returned IDOK: %r" % lay3.status["text"])
    check(lay3.main["enabled"], "the owner is enabled again")

    p = headless(demo, "# to standard output\n\ndump\n", work)
    try:
        check(json.loads(p.stdout)["screen"]["width"] == 240, "dump without a file goes to standard output")
    except ValueError:
        check(False, "standard output holds the dump as JSON: %r" % p.stdout[:200])


def case_cli(demo, work):
    for args, what in [(["--bogus"], "unknown flag"), (["--scale", "0", "--headless"], "scale 0"),
                       (["--scale", "x", "--headless"], "scale not a number"),
                       (["--scale", "0.5", "--headless"], "scale below 1"),
                       (["--scale", "20.5", "--headless"], "scale above 20"),
                       (["--scale", "1.5x", "--headless"], "scale with trailing letters"),
                       (["--headless", "--script"], "script without a file"),
                       (["--headless", "--script", os.path.join(work, "missing.txt")], "missing script file"),
                       (["--headless", "--script", work], "script is a folder")]:
        p = run(demo, args, cwd=work, timeout=30)
        check(p.returncode == 2, "%s ends with status 2, not %d" % (what, p.returncode))
        check("usage" in p.stderr or "script" in p.stderr, "%s is explained on standard error" % what)
    p = run(demo, ["--help"], cwd=work, timeout=30)
    check(p.returncode == 0 and "usage" in p.stdout.lower(), "--help prints the usage")

    # An unknown command stops the run with its line number; what came before it has run.
    for name in ("a.json", "b.json"):
        if os.path.exists(os.path.join(work, name)):
            os.remove(os.path.join(work, name))
    for bad, why in [("frobnicate 1 2", "unknown command"), ("tap 10", "missing coordinate"),
                     ("key Hyper", "unknown key"), ("tap 1 x", "coordinate not a number")]:
        p = run(demo, ["--headless", "--script", "-"], "# comment\ndump a.json\n%s\ndump b.json\n" % bad,
                cwd=work, timeout=30)
        check(p.returncode == 2, "%s: status 2, not %d" % (why, p.returncode))
        check("line 3" in p.stderr, "%s: the message names line 3: %r" % (why, p.stderr))
        check(os.path.exists(os.path.join(work, "a.json")), "%s: the line before it ran" % why)
        check(not os.path.exists(os.path.join(work, "b.json")), "%s: nothing after it ran" % why)
        os.remove(os.path.join(work, "a.json"))

    # quit ends the run where it stands; the end of the script ends it the same way.
    with open(os.path.join(work, "quit.txt"), "w") as f:
        f.write("dump a.json\n   \nquit\ndump b.json\n")
    p = run(demo, ["--headless", "--script", "quit.txt"], cwd=work, timeout=30)
    check(p.returncode == 0, "quit ends with status 0")
    check(os.path.exists(os.path.join(work, "a.json")) and not os.path.exists(os.path.join(work, "b.json")),
          "quit stops before the next line")
    p = run(demo, ["--headless", "--script", "-"], "dump\n", cwd=work, timeout=30)
    check(p.returncode == 0, "the end of the script ends the run with status 0")

    # A fractional scale: a headless run draws the frame the window would show, 1.5 times the
    # device screen; shots, the dump and tap coordinates stay in device pixels.
    script = "tap %d %d\nframe %s\nshot %s\ndump %s\n"
    d, lay = read_layout(demo, work)
    ex, ey = centre(lay.edit)
    out = {}
    for scale in (None, "1.5"):
        names = [os.path.join(work, "%s-%s" % (scale, n)) for n in ("frame.png", "shot.png", "dump.json")]
        args = ["--headless", "--script", "-"] + (["--scale", scale] if scale else [])
        p = run(demo, args, script % ((ex, ey) + tuple(names)), cwd=work, timeout=30)
        check(p.returncode == 0, "a headless run at scale %s ends with status 0: %s" % (scale, p.stderr))
        out[scale] = [read_png(names[0]), read_png(names[1]), load(names[2])]
    check(out[None][0][:2] == (240, 320), "without a scale the frame is the device screen")
    check(out["1.5"][0][:2] == (360, 480), "at 1.5 the frame is 360 x 480: %r" % (out["1.5"][0][:2],))
    check(out["1.5"][1][:2] == (240, 320), "at 1.5 a shot is still of the device screen")
    check(out["1.5"][2] == out[None][2], "at 1.5 the dump (the tap into the edit box included) is unchanged")

    # Headless without a script: start-up only, then the run ends.
    p = run(demo, ["--headless"], cwd=work, timeout=30)
    check(p.returncode == 0 and p.stdout == "", "headless without a script ends at the first wait")

    # A shot that cannot be written is an error, not a silent success.
    p = run(demo, ["--headless", "--script", "-"], "shot %s\n" % os.path.join(work, "no", "such", "x.png"),
            cwd=work, timeout=30)
    check(p.returncode == 1, "a shot that cannot be written ends with status 1, not %d" % p.returncode)

    # Ctrl+Q is the demo's accelerator, translated for the main window only: with the focus in
    # the edit box it does nothing; with the focus on the main window it ends the program.
    d, lay = read_layout(demo, work)
    ex, ey = centre(lay.edit)
    p = run(demo, ["--headless", "--script", "-"], "tap %d %d\nkey Ctrl+Q\ndump\n" % (ex, ey), cwd=work,
            timeout=30)
    check(p.returncode == 0 and '"screen"' in p.stdout, "Ctrl+Q in the edit box is ignored")
    if d["focus"] == lay.main["handle"]:
        p = run(demo, ["--headless", "--script", "-"], "key Ctrl+Q\ndump\n", cwd=work, timeout=30)
        check(p.returncode == 0 and p.stdout == "", "Ctrl+Q on the main window ends the program")


def start_xvfb():
    xvfb = shutil.which("Xvfb")
    if not xvfb or not shutil.which("xdotool"):
        return None, None
    r, w = os.pipe()
    proc = subprocess.Popen([xvfb, "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    deadline = time.time() + 20
    while time.time() < deadline:
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
        if number.endswith(b"\n"):
            break
    os.close(r)
    if not number.strip():
        proc.kill()
        return None, None
    return proc, ":" + number.decode().strip()


def xdo(env, *args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], env=env, capture_output=True, text=True,
                          timeout=20)


def case_window(demo, work):
    d0, lay = read_layout(demo, work)
    ok = box_ok_point(demo, work, lay)
    reference_script = scripted_actions(lay, ok)
    headless(demo, reference_script, work)
    reference = load(os.path.join(work, "final.json"))

    xvfb, display = start_xvfb()
    if not xvfb:
        print("SKIP: Xvfb or xdotool not available")
        return SKIP
    app = None
    try:
        # Leaks are checked in the window too (lsan.supp names the libraries' own).
        env = sanitizer_env(with_asan_options(dict(os.environ, DISPLAY=display), "detect_leaks=1"))
        # A fractional scale (the application's window case runs at a whole one): the window is
        # the frame, and its pixels map back to device pixels.
        scale = 1.5
        t0 = time.monotonic()
        app = subprocess.Popen([demo, "--scale", str(scale), "--script", "-"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, env=env, cwd=work, text=True)
        wid = None
        while time.monotonic() - t0 < 30 and wid is None:
            p = xdo(env, "search", "--onlyvisible", "--pid", app.pid)
            if p.returncode == 0 and p.stdout.strip():
                wid = p.stdout.split()[0]
            elif app.poll() is not None:
                break
        started = time.monotonic() - t0
        if not check(wid is not None, "the window appears"):
            return 1
        print("window on screen %.0f ms after start" % (started * 1000))
        geo = dict(line.split("=") for line in xdo(env, "getwindowgeometry", "--shell", wid).stdout.split())
        check((int(geo["WIDTH"]), int(geo["HEIGHT"])) == (240 * scale, 320 * scale),
              "window is the device screen times %g: %sx%s" % (scale, geo["WIDTH"], geo["HEIGHT"]))
        xdo(env, "windowfocus", "--sync", wid)

        def tap(x, y):
            xdo(env, "mousemove", "--window", wid, int((x + 0.5) * scale), int((y + 0.5) * scale))
            xdo(env, "click", "1")

        def command(line):
            app.stdin.write(line + "\n")
            app.stdin.flush()

        def settled_dump(name, want=None, limit=15.0):
            # The window's events and the script's lines come by different roads; ask for dumps
            # until the window has caught up with what xdotool sent (or time runs out).
            deadline = time.monotonic() + limit
            n = 0
            while True:
                n += 1
                path = os.path.join(work, "%s-%d.json" % (name, n))
                command("dump " + path)
                got = None
                while time.monotonic() < deadline and got is None:
                    try:
                        got = load(path)
                    except (OSError, ValueError):
                        time.sleep(0.05)
                if got is None or want is None or got == want or time.monotonic() >= deadline:
                    return got
                time.sleep(0.1)

        tap(*lay.row(2))
        xdo(env, "key", "Down")
        tap(*centre(lay.radios["Medium"]))
        tap(*centre(lay.edit))
        xdo(env, "type", "--delay", "30", "kiwi 42")
        demo_ref = load(os.path.join(work, "demo.json"))
        got = settled_dump("win-demo", demo_ref)
        check(got == demo_ref, "the window run reaches the headless state before the message box")
        tap(*centre(lay.message))
        box_ref = load(os.path.join(work, "box.json"))
        got = settled_dump("win-box", box_ref)
        check(got == box_ref, "the message box in the window equals the headless one")
        tap(*ok)
        got = settled_dump("win-final", reference)
        if not check(got == reference, "the final dump of the window run equals the headless run"):
            print(json.dumps(got, indent=1)[:3000], file=sys.stderr)
        # Closing the desktop window runs the program's close action (the demo's closes its main
        # window, which ends its loop): SDL reports a termination signal the same way.
        app.send_signal(signal.SIGTERM)
        out, _ = app.communicate(timeout=20)
        check(app.returncode == 0 and "closed from the desktop" in out,
              "closing the window ends the program through its close action (status %d)" % app.returncode)
        app = None
    finally:
        if app and app.poll() is None:
            app.kill()
        xvfb.terminate()
        xvfb.wait(timeout=10)
    return 0


def case_seam(root):
    allowed = os.path.join("platform", "host", "presenter_sdl.cpp")
    offenders = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames if not d.startswith("build") and not d.startswith(".")]
        for name in filenames:
            if not name.endswith((".cpp", ".h", ".cc", ".hpp")):
                continue
            path = os.path.normpath(os.path.join(rel, name))
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for line in f:
                    s = line.strip()
                    if s.startswith("#") and "include" in s and ("<SDL" in s or '"SDL' in s):
                        if path != allowed:
                            offenders.append(path)
    check(not offenders, "SDL2 headers are included only by %s; also by: %s" % (allowed, offenders))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--demo")
    ap.add_argument("--root", default=os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..")))
    ap.add_argument("case", choices=["headless", "cli", "window", "seam"])
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="qlx-e2e-")
    try:
        if a.case == "headless":
            case_headless(a.demo, work)
        elif a.case == "cli":
            case_cli(a.demo, work)
        elif a.case == "window":
            if case_window(a.demo, work) == SKIP:
                return SKIP
        else:
            case_seam(a.root)
    finally:
        if not FAILURES:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("files kept in", work, file=sys.stderr)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
