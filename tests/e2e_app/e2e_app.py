#!/usr/bin/env python3
"""End-to-end runs of quellix on the sample content.

Every run works on a fresh copy of the compiled content folder (--content), so the state files
start clean. The program is driven through "--script -": commands go down a pipe and every
"dump" comes back on standard output, so tap points are read from the dump of the moment and
every step is checked as it happens (windows, texts, rows, selection, state files). What the
content holds is read independently with "qlxpack dump".

Cases:
  newcomer  title picture, "Enter Product", the disclaimer, "Done", the main window on the Main
            Index tab with its list filled
  browse    "hem" typed in the Lookup box, a row tapped, the monograph, another section, Home,
            an entry with several tests and one of them opened; quit leaves the trail alone
  systems   the body-system window from the More list: every system listed, a single-test system,
            typing selects without opening, a row opens its test without touching the history
  resume    Exit in a monograph at another section, opened from the Test Name tab, and start
            again: the monograph comes back at that section with the list behind it; Back, a
            History pick, Exit and a third start; the sample reaches at least 14 tests
  cli       a bad script line stops the run with status 2 naming the line, in the start-up
            dialog's loop and in the main loop
  instance  a second quellix for the same folder ends at once with status 0 and starts nothing;
            one for another folder runs side by side
  search    a script read from a file types a query into the search window and dumps it at once:
            the dump shows every result row of the page, as a user who stops to look sees it
  golden    screenshots of the screens whose look is the behaviour, compared pixel for pixel
            (QLX_UPDATE_GOLDEN=1 writes them anew)
  window    the newcomer path clicked with xdotool in a real window under Xvfb gives the same
            dumps as headless; a second quellix for the same folder raises the first window
            above another program's (skipped, status 77, only without Xvfb or xdotool)
"""
import argparse
import ctypes
import ctypes.util
import json
import os
import re
import select
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_platform"))
import e2e  # noqa: E402  (the platform's end-to-end helpers: checks, dump format, PNG, Xvfb)

check = e2e.check
SKIP = e2e.SKIP
ARGS = None

NAV = "Navigation.txt"
HISTORY = "History.txt"
PREFERENCE = "Preference.txt"
DISPREF = "Dispref.001"

SECTIONS = ["Synonym/Acronym", "Specimen", "Reference Value", "Area of Application", "Contrast",
            "Description", "Important Note", "Recommendation", "Indications", "Result",
            "Critical Values", "Interfering Factors", "Pretest (Nursing Implications)",
            "Intratest (Nursing Implications)", "Post-test (Nursing Implications)"]  # sections 2 to 16

# Colours of the tab strip (selected and other tabs).
TAB_SELECTED = (214, 224, 242)
TAB_OTHER = (166, 182, 222)


class Failed(Exception):
    """A step whose failure makes the following steps meaningless."""


def require(cond, what):
    if not check(cond, what):
        raise Failed(what)


# ---- The content, as qlxpack reads it -------------------------------------------------------------
def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n == "x":
                out.append(chr(int(text[i + 2:i + 4], 16)))
                i += 4
                continue
            out.append({"n": "\n", "r": "\r", "t": "\t"}.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def qlxpack_dump(folder, database):
    """Records of a database as {record number: {field: value}}, fields in their order."""
    p = subprocess.run([ARGS.qlxpack, "dump", os.path.join(folder, database)], capture_output=True,
                       text=True, timeout=60, env=e2e.sanitizer_env())
    require(p.returncode == 0, "qlxpack dump %s: %s" % (database, p.stderr))
    records, current = {}, None
    for line in p.stdout.splitlines():
        m = re.match(r"record (\d+) ", line)
        if m:
            current = records.setdefault(int(m.group(1)), {})
            continue
        m = re.match(r"  ([^:]+): (.*)$", line)
        if m and current is not None:
            value = m.group(2)
            if value.startswith('"') and value.endswith('"'):
                current[m.group(1)] = unescape(value[1:-1])
            else:
                current[m.group(1)] = int(value)
    return records


class Content:
    def __init__(self, folder):
        self.index = qlxpack_dump(folder, "QLXIdxMst.pdb")
        self.tests = qlxpack_dump(folder, "QLXest.pdb")
        require(len(self.index) > 20 and len(self.tests) > 5, "the sample content has an index and tests")

    def first_not_before(self, text):
        """0-based index of the first Main Index entry not before text (case-insensitive)."""
        names = [self.index[n]["name"] for n in sorted(self.index)]
        for i, name in enumerate(names):
            if name.lower() >= text.lower():
                return i
        return len(names)

    def entry(self, i):
        return self.index[sorted(self.index)[i]]

    def test_numbers(self, entry):
        return [int(t) for t in entry["tests"].split(",")] if entry["tests"] else []

    def sections(self, test):
        """(heading, text) of the sections present in a test, in list order."""
        rec = self.tests[test]
        return [(h, rec[h]) for h in SECTIONS if rec.get(h, "") != ""]


def plain(name):
    """A name as the lists show it, when that is plain to see: only <sub> marks removed."""
    stripped = name.replace("<sub>", "").replace("</sub>", "")
    return None if "<" in stripped else stripped


def page(html_text):
    return "<html><body>" + html_text + "</body></html>"


# ---- Running the program --------------------------------------------------------------------------
def fresh_content(work, name="content"):
    """A copy of the compiled content folder: databases, figures and Dispref.001, no state files."""
    folder = os.path.join(work, name)
    os.makedirs(folder)
    src = ARGS.content
    names = sorted(os.listdir(src))
    require(any(n.endswith(".pdb") for n in names), "compiled content in %s" % src)
    for n in names:
        path = os.path.join(src, n)
        if n.endswith(".pdb") or n == DISPREF:
            shutil.copy(path, folder)
        elif n == "images" and os.path.isdir(path):
            shutil.copytree(path, os.path.join(folder, n))
    return folder


def state(folder, name):
    try:
        with open(os.path.join(folder, name), "rb") as f:
            return f.read().decode("latin-1")
    except OSError:
        return None


def settled_state(folder, name, want, limit=10.0):
    """A state file the program writes in its idle moment after a frame (the history's new order):
    read until it holds `want` or `limit` seconds have passed; the last read is returned."""
    deadline = time.monotonic() + limit
    text = state(folder, name)
    while text != want and time.monotonic() < deadline:
        time.sleep(0.05)
        text = state(folder, name)
    return text


class Quellix:
    """One run of the program driven through a pipe ("--script -")."""

    def __init__(self, folder, work, extra=(), env=None, headless=True):
        args = [ARGS.quellix] + (["--headless"] if headless else []) + list(extra) + \
               ["--content", folder, "--script", "-"]
        self.errpath = os.path.join(work, "stderr-%d.txt" % len(os.listdir(work)))
        self.err = open(self.errpath, "w")
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err,
                                     cwd=work, env=e2e.sanitizer_env(env))
        self.buffer = b""
        self.folder = folder

    def send(self, *lines):
        self.proc.stdin.write("".join(line + "\n" for line in lines).encode())
        self.proc.stdin.flush()

    def line(self, timeout=30):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                raise Failed("no answer from quellix within %d s" % timeout)
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                raise Failed("quellix ended early (status %s): %s" % (self.proc.wait(), self.stderr()))
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode()

    def dump(self, label):
        """The window dump once every command sent so far has run; checked against the format."""
        self.send("dump")
        text = ""
        while not text.strip():
            text = self.line()
        d = json.loads(text)
        e2e.check_dump(d, label)
        return d

    def tap(self, point):
        self.send("tap %d %d" % point)

    def finish(self, timeout=30):
        """Ends the script (as quit does) and returns the exit status."""
        self.proc.stdin.close()
        try:
            status = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            status = self.proc.wait()
            check(False, "quellix did not end at the end of its script")
        self.err.close()
        return status

    def stderr(self):
        if not self.err.closed:
            self.err.flush()
        with open(self.errpath) as f:
            return f.read()

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


# ---- Reading the dump ----------------------------------------------------------------------------
def windows(d, cls=None, parent=None, wid=None, text=None):
    return [w for w in d["windows"]
            if (cls is None or w["class"] == cls) and (parent is None or w["parent"] == parent)
            and (wid is None or w["id"] == wid) and (text is None or w["text"] == text)]


def one(d, what, **kw):
    found = windows(d, **kw)
    require(len(found) == 1, "%s: exactly one window %s (found %d)" % (what, kw, len(found)))
    return found[0]


def child(d, parent, wid, what):
    return one(d, what, parent=parent["handle"], wid=wid)


def centre(w):
    return e2e.centre(w)


def row_point(listwin, n, x=None):
    x0, y0, cx, _ = listwin["rect"]
    ih = listwin["itemHeight"]
    return (x if x is not None else x0 + cx // 3), y0 + 1 + (n - listwin["top"]) * ih + ih // 2


def button_point(d, command):
    bar = one(d, "toolbar", cls="ToolbarWindow32")
    b = [b for b in bar["buttons"] if b["command"] == command]
    require(len(b) == 1, "toolbar button %d" % command)
    return centre(b[0])


def button_states(d):
    bar = one(d, "toolbar", cls="ToolbarWindow32")
    return {b["command"]: b["state"] for b in bar["buttons"]}


def texts_of(rows):
    return [r[0] for r in rows]


# ---- The steps every case shares -----------------------------------------------------------------
def start_dialog(d):
    dialog = one(d, "start-up dialog", cls="Dialog")
    return (dialog, child(d, dialog, 1007, "title picture"), child(d, dialog, 1002, "Enter Product button"),
            child(d, dialog, 1006, "disclaimer text"),
            [child(d, dialog, i, "radio %d" % i) for i in (1008, 1009, 1010)])


def enter_product(q):
    """Enter Product, then Done on the disclaimer (Agree): the main window comes up."""
    d = q.dump("start")
    q.tap(centre(start_dialog(d)[2]))
    d = q.dump("disclaimer")
    q.tap(centre(start_dialog(d)[2]))
    return q.dump("main window")


def check_main_index(d, content, shot, label):
    """The main window shows the Main Index tab with the first page of the index."""
    main = one(d, label + ": main window", cls="QUELLIX")
    check(main["visible"] and main["enabled"] and main["text"] == "Quellix", label + ": main window shown, titled Quellix")
    check(not windows(d, cls="Dialog"), label + ": the start-up dialog is gone")
    lookup = one(d, label + ": lookup window", cls="MONOGRAPH")
    check(lookup["visible"] and lookup["parent"] == main["handle"], label + ": lookup window shown in the main window")
    more = child(d, main, 504, label + ": More list")
    check(not more["visible"], label + ": More list hidden")
    lst = child(d, lookup, 1000, label + ": lookup list")
    rows = texts_of(lst["rows"])
    check(len(rows) == 11 and all(rows), label + ": the first page holds 11 names: %r" % rows)
    for i, name in enumerate(rows):
        want = plain(content.entry(i)["name"])
        if want is not None:
            check(name == want, "%s: row %d is index entry %d %r, not %r" % (label, i, i + 1, want, name))
    check(lst["selected"] == [0] and lst["focused"] == [0], label + ": row 0 selected and focused")
    check(d["focus"] == lst["handle"], label + ": the list has the focus")
    check(child(d, lookup, 1002, "label")["text"] == "Lookup", label + ": Lookup label")
    check(child(d, lookup, 1003, "box")["text"] == "", label + ": Lookup box empty")
    check(not d["sip"]["up"] and d["sip"]["buttonHidden"], label + ": input panel down, its button hidden")
    states = button_states(d)
    check(states == {500: "indeterminate", 501: "enabled", 502: "indeterminate", 503: "enabled", 511: "enabled"},
          label + ": Back and History greyed (empty history), the rest enabled: %r" % states)
    if shot:
        _, _, px = e2e.read_png(shot)
        # The tab strip: the selected tab's fill under "Main Index", the other fill elsewhere.
        check(px[53][8] == TAB_SELECTED and px[53][90] == TAB_OTHER and px[53][170] == TAB_OTHER,
              label + ": Main Index is the selected tab (fills %r %r %r)" % (px[53][8], px[53][90], px[53][170]))
    return main, lookup, lst


# ---- Cases ----------------------------------------------------------------------------------------
def case_newcomer(work):
    folder = fresh_content(work)
    content = Content(folder)
    q = Quellix(folder, work)
    try:
        d = q.dump("start")
        main = one(d, "main window", cls="QUELLIX")
        dialog, picture, button, edit, radios = start_dialog(d)
        check(not main["visible"], "the main window stays hidden while the start-up dialog is up")
        check(dialog["visible"] and dialog["text"] == "Quellix" and dialog["owner"] == main["handle"],
              "the start-up dialog is up, titled Quellix, owned by the main window")
        check(picture["visible"] and button["visible"] and button["text"] == "Enter Product",
              "title picture and Enter Product shown")
        check(not edit["visible"] and not any(r["visible"] for r in radios), "disclaimer controls hidden at first")
        check(d["sip"]["buttonHidden"], "the input panel button is hidden")
        # Start-up created the state files; the disclaimer choice file is the content's own.
        check(state(folder, NAV) == ";M@1@0@0;", "a fresh trail: %r" % state(folder, NAV))
        check(state(folder, HISTORY) == "" and state(folder, PREFERENCE) == ";",
              "empty history and section stack: %r %r" % (state(folder, HISTORY), state(folder, PREFERENCE)))
        require(state(folder, DISPREF) == "1", "the sample content asks for the disclaimer")

        q.tap(centre(button))
        d = q.dump("disclaimer")
        dialog, picture, button, edit, radios = start_dialog(d)
        check(not picture["visible"] and button["visible"] and button["text"] == "Done",
              "the picture gives way to the disclaimer; the button reads Done")
        check(edit["visible"] and "warranty" in edit["text"].lower() and "not for clinical use" in edit["text"].lower(),
              "the disclaimer text is shown: %r" % edit["text"][:80])
        check([r["text"] for r in radios] == ["Agree", "Agree && Don't Show Again", "Exit"]
              and all(r["visible"] for r in radios), "the three choices are shown")
        check([r["checked"] for r in radios] == [1, 0, 0], "Agree is checked")
        check(d["focus"] == edit["handle"], "the disclaimer text has the focus")
        check(not one(d, "main", cls="QUELLIX")["visible"], "the main window is still hidden")

        q.tap(centre(button))
        q.send("shot main.png")
        d = q.dump("main window")
        check_main_index(d, content, os.path.join(work, "main.png"), "after Done")
        check(state(folder, DISPREF) == "1", "Agree keeps the disclaimer for the next start")
        check(state(folder, NAV) == ";M@1@0@0;", "the trail is the Main Index base entry: %r" % state(folder, NAV))
    finally:
        status = q.finish()
    check(status == 0, "the run ends with status 0 (%d): %s" % (status, q.stderr()[-2000:]))


def case_browse(work):
    folder = fresh_content(work)
    content = Content(folder)
    q = Quellix(folder, work)
    try:
        d = enter_product(q)
        main, lookup, lst = check_main_index(d, content, None, "start")
        box = child(d, lookup, 1003, "Lookup box")
        normal_list, normal_box = lst["rect"], box["rect"]

        # The Lookup box takes the focus and raises the input panel: the raised layout.
        q.tap(centre(box))
        d = q.dump("box tapped")
        lst, box = child(d, lookup, 1000, "list"), child(d, lookup, 1003, "box")
        check(d["focus"] == box["handle"] and d["sip"]["up"], "the Lookup box has the focus, the input panel is up")
        check(normal_list[3] - lst["rect"][3] == 88 and normal_box[1] - box["rect"][1] == 84,
              "raised layout: list %r -> %r, box %r -> %r" % (normal_list, lst["rect"], normal_box, box["rect"]))
        check(windows(d, cls="QxInputPanel") and one(d, "input panel", cls="QxInputPanel")["rect"] == [0, 214, 240, 80],
              "the input panel covers y 214 to 294")

        q.send("type hem")
        d = q.dump("hem typed")
        lst, box = child(d, lookup, 1000, "list"), child(d, lookup, 1003, "box")
        check(box["text"] == "hem", "the box holds hem: %r" % box["text"])
        r = content.first_not_before("hem")
        rows = texts_of(lst["rows"])
        want = [plain(content.entry(i)["name"]) for i in range(r, min(r + 11, len(content.index)))]
        check(len(rows) == len(want) and all(w is None or w == g for w, g in zip(want, rows)),
              "the page starts at the first name not before hem (entry %d): %r, not %r" % (r + 1, want, rows))
        check(rows and rows[0].lower().startswith("hem"), "the first row begins with Hem: %r" % rows[:1])

        # A row whose entry names one test opens its monograph.
        singles = [i for i in range(len(want)) if len(content.test_numbers(content.entry(r + i))) == 1]
        require(singles, "the hem page holds an entry with one test")
        k = singles[0]
        test = content.test_numbers(content.entry(r + k))[0]
        q.tap(row_point(lst, k))
        d = q.dump("monograph")
        mono = one(d, "monograph window", cls="MONOGRAPH1")
        view = child(d, mono, 1004, "HTML view")
        sections = child(d, mono, 2000, "section list")
        present = content.sections(test)
        check(mono["visible"] and view["visible"] and not sections["visible"],
              "the monograph window shows its view, the section list is hidden")
        check(not one(d, "lookup", cls="MONOGRAPH")["visible"], "the lookup window is hidden under the monograph")
        check(sections["items"] == [h for h, _ in present],
              "the section list offers the sections test %d has: %r" % (test, sections["items"]))
        first = next(i for i, (h, _) in enumerate(present) if h in ("Synonym/Acronym", "Specimen", "Area of Application"))
        check(sections["selected"] == first and view["html"] == page(present[first][1]),
              "the first section shown is %r: %r" % (present[first][0], view["html"][:120]))
        check(button_states(d)[500] == "enabled" and button_states(d)[502] == "enabled", "Back and History enabled")
        name = content.tests[test]["name"]
        want = "%d@%s;" % (test, name)
        history = settled_state(folder, HISTORY, want)
        check(history == want, "the history holds the test: %r" % history)
        check(state(folder, NAV) == ";M@1@0@0;T@%d@%d@%d;" % (r + 1, k, test),
              "the trail records the typed lookup position and the test: %r" % state(folder, NAV))

        # The section bar drops the list down; another row shows that section.
        q.tap((mono["rect"][0] + 100, mono["rect"][1] + 28))
        d = q.dump("section list")
        sections = child(d, mono, 2000, "section list")
        check(sections["visible"] and d["focus"] == sections["handle"], "the section bar drops the list down with the focus")
        pick = next(i for i, (h, _) in enumerate(present) if i != first and h in ("Description", "Result", "Indications"))
        q.tap(row_point(sections, pick))
        d = q.dump("other section")
        sections, view = child(d, mono, 2000, "section list"), child(d, mono, 1004, "view")
        check(not sections["visible"] and sections["selected"] == pick,
              "choosing %r hides the list and keeps the row selected" % present[pick][0])
        check(view["html"] == page(present[pick][1]), "the view shows %r: %r" % (present[pick][0], view["html"][:120]))
        check(state(folder, NAV) == ";M@1@0@0;T@%d@%d@%d;" % (r + 1, k, test), "a section change leaves the trail alone")

        # Home: back to the lookup on the Main Index tab, the trail reset to its base entry.
        q.tap(button_point(d, 501))
        d = q.dump("home")
        check(not windows(d, cls="MONOGRAPH1"), "Home destroys the monograph window")
        lookup = one(d, "lookup", cls="MONOGRAPH")
        lst, box = child(d, lookup, 1000, "list"), child(d, lookup, 1003, "box")
        check(lookup["visible"] and box["text"] == "hem" and texts_of(lst["rows"]) == rows,
              "the lookup is back on the hem page: %r" % texts_of(lst["rows"]))
        check(not d["sip"]["up"], "the input panel is down")
        check(button_states(d)[500] == "indeterminate", "Back greyed at home")
        check(state(folder, NAV) == ";M@1@0@0;", "Home resets the trail: %r" % state(folder, NAV))

        # An entry with several tests opens the test list window over the lookup.
        multi = [i for i in range(len(want)) if len(content.test_numbers(content.entry(r + i))) > 1]
        require(multi, "the hem page holds an entry with several tests")
        m = multi[0]
        numbers = content.test_numbers(content.entry(r + m))
        q.tap(row_point(lst, m))
        d = q.dump("test list")
        sub = one(d, "test list window", cls="MONOChild1")
        sublist = child(d, sub, 1001, "test list")
        names = texts_of(sublist["rows"])
        check(sub["visible"] and sub["owner"] in (lookup["handle"], main["handle"]), "the test list window is up")
        check(len(names) == len(numbers) and all(plain(content.tests[n]["name"]) in (None, g) for n, g in zip(numbers, names)),
              "it lists the entry's tests %r in order: %r" % (numbers, names))
        check(d["focus"] == sublist["handle"], "its list has the focus")
        check(lookup["visible"] and texts_of(child(d, lookup, 1000, "list")["rows"]) == rows, "the lookup stays under it")
        check(state(folder, NAV) == ";M@1@0@0;", "choosing the entry alone writes no trail entry")

        # Its second test opens; Home reset the section to the first default one.
        test2 = numbers[1]
        q.tap(row_point(sublist, 1))
        d = q.dump("second monograph")
        check(not windows(d, cls="MONOChild1"), "the test list window is gone")
        mono = one(d, "monograph", cls="MONOGRAPH1")
        present2 = content.sections(test2)
        first2 = next(i for i, (h, _) in enumerate(present2) if h in ("Synonym/Acronym", "Specimen", "Area of Application"))
        sections, view = child(d, mono, 2000, "section list"), child(d, mono, 1004, "view")
        check(sections["items"] == [h for h, _ in present2] and sections["selected"] == first2
              and view["html"] == page(present2[first2][1]),
              "test %d opens on %r: %r" % (test2, present2[first2][0], view["html"][:120]))
        want = "%d@%s;%d@%s;" % (test, name, test2, content.tests[test2]["name"])
        history = settled_state(folder, HISTORY, want)
        check(history == want, "the history holds both tests, oldest first: %r" % history)
        check(state(folder, NAV) == ";M@1@0@0;T@%d@%d@%d;" % (r, m, test2),
              "the trail records the lookup position and the test: %r" % state(folder, NAV))
        trail = state(folder, NAV)
    finally:
        status = q.finish()
    check(status == 0, "the run ends with status 0 (%d): %s" % (status, q.stderr()[-2000:]))
    # The end of the script ends the run as quit does: no exit save.
    check(state(folder, NAV) == trail, "the end of the script adds nothing to the trail: %r" % state(folder, NAV))
    check(state(folder, PREFERENCE) == ";", "the section stack is untouched: %r" % state(folder, PREFERENCE))


def case_systems(work):
    folder = fresh_content(work)
    content = Content(folder)
    systems = qlxpack_dump(folder, "QLXSCtMst.pdb")
    rows = qlxpack_dump(folder, "QLXSScDtl.pdb")
    order = sorted(systems)

    def listed(k):
        """(name as listed, test) of the rows of the system in row k of the list."""
        c = systems[order[k]]
        return [(rows[d]["name"], rows[d]["test"]) for d in range(c["first"], c["last"] + 1)]

    single = [k for k in range(len(order)) if len(listed(k)) == 1]
    require(len(order) >= 10 and single, "the sample content has at least 10 body systems, one of a single test")
    q = Quellix(folder, work)
    try:
        d = enter_product(q)
        main = one(d, "main window", cls="QUELLIX")
        q.tap((200, main["rect"][1] + 32))  # the More tab
        d = q.dump("More tab")
        q.tap(row_point(child(d, main, 504, "More list"), 0))
        d = q.dump("system window")
        win = one(d, "system window", cls="SYSTEMTABLES")
        tests, cats = child(d, win, 1000, "test list"), child(d, win, 2001, "system list")
        check(win["visible"] and tests["visible"] and not cats["visible"], "the test list shows, the system list is folded")
        check(cats["items"] == [systems[n]["name"] for n in order], "every system is listed: %r" % cats["items"])
        want = [plain(name) for name, _ in listed(0)]
        check(all(w is None or w == g for w, g in zip(want, tests["items"])) and len(want) == len(tests["items"]),
              "the first system's tests: %r" % tests["items"])
        check(tests["selected"] == 0 and cats["selected"] == 0, "row 0 of both lists selected")
        base = state(folder, NAV).split(";")[1]  # the More tab's entry (its testNo is whatever the tab left)
        check(re.fullmatch(r"M@2@0@-?\d+", base) and state(folder, NAV) == ";%s;S@0@1@-1;" % base,
              "the trail: %r" % state(folder, NAV))

        # The title band drops the system list down; a single-test system lists one test.
        k = single[0]
        q.tap((win["rect"][0] + 100, win["rect"][1] + 10))
        d = q.dump("system list")
        cats = child(d, win, 2001, "system list")
        check(cats["visible"] and d["focus"] == cats["handle"], "the title band drops the system list down")
        q.tap(row_point(cats, k))
        d = q.dump("single-test system")
        tests, cats = child(d, win, 1000, "test list"), child(d, win, 2001, "system list")
        check(not cats["visible"] and len(tests["items"]) == 1, "system %d lists one test: %r" % (k, tests["items"]))
        check(not windows(d, cls="MONOGRAPH1"), "choosing a system opens no test")

        # A system of many tests; typing in the Lookup box selects a row without opening it.
        big = max(range(len(order)), key=lambda n: len(listed(n)))
        q.tap((win["rect"][0] + 100, win["rect"][1] + 10))
        d = q.dump("system list again")
        cats = child(d, win, 2001, "system list")
        q.tap(row_point(cats, big))
        d = q.dump("big system")
        tests = child(d, win, 1000, "test list")
        names = [plain(n) for n, _ in listed(big)]
        check(tests["items"] == names, "system %d lists %r: %r" % (big, names, tests["items"]))
        check(state(folder, NAV) == ";%s;S@%d@1@-1;" % (base, big), "the system's entry replaced: %r" % state(folder, NAV))
        target = len(names) - 2
        prefix = names[target][:4]
        first = next(i for i, n in enumerate(names) if n.lower().startswith(prefix.lower()))
        q.tap(centre(child(d, win, 1003, "Lookup box")))
        q.send("type " + prefix.upper())
        d = q.dump("typed")
        tests = child(d, win, 1000, "test list")
        check(d["sip"]["up"] and tests["selected"] == first, "typing %r selects row %d: %d" % (prefix, first, tests["selected"]))
        check(tests["top"] <= first < tests["top"] + tests["rect"][3] // tests["itemHeight"],
              "the selected row is in view (top %d)" % tests["top"])
        check(not windows(d, cls="MONOGRAPH1"), "typing opens nothing")

        # A tap on a row opens its test; the window hides and the history is left alone.
        r = tests["selected"]
        test = listed(big)[r][1]
        q.tap(row_point(tests, r))
        d = q.dump("monograph")
        mono = one(d, "monograph", cls="MONOGRAPH1")
        check(mono["visible"] and not one(d, "system window", cls="SYSTEMTABLES")["visible"],
              "the monograph shows, the system window is hidden")
        check(not d["sip"]["up"], "the input panel is down")
        check(state(folder, NAV) == ";%s;S@%d@%d@%d;" % (base, big, r + 1, test), "the trail: %r" % state(folder, NAV))
        q.dump("idle after the monograph")  # the program has had its idle moment since the last dump
        check(state(folder, HISTORY) in ("", None), "tests opened here are not added to the history")
        view = child(d, mono, 1004, "view")
        present = content.sections(test)
        check(any(view["html"] == page(t) for _, t in present), "the view shows a section of test %d" % test)
    finally:
        status = q.finish()
    check(status == 0, "the run ends with status 0 (%d): %s" % (status, q.stderr()[-2000:]))
def case_resume(work):
    folder = fresh_content(work)
    content = Content(folder)
    reachable = {t for n in content.index for t in content.test_numbers(content.index[n])}
    check(len(reachable & set(content.tests)) >= 14,
          "the lookup reaches at least 14 tests, enough to fill the history: %d" % len(reachable))
    names = qlxpack_dump(folder, "QLXTstName.pdb")
    name_entries = [names[n] for n in sorted(names)]
    require(len(name_entries) > 24, "the Test Name list is longer than two pages")

    # First run: the Test Name tab, one page down, row 2 opened, another section chosen, Exit.
    q = Quellix(folder, work)
    try:
        d = enter_product(q)
        q.tap((120, 26 + 32))
        d = q.dump("Test Name tab")
        lookup = one(d, "lookup", cls="MONOGRAPH")
        bar = child(d, lookup, 1006, "scroll bar")
        q.tap((bar["rect"][0] + bar["rect"][2] // 2, bar["rect"][1] + bar["rect"][3] - 20))
        d = q.dump("a page down")
        lst = child(d, lookup, 1000, "list")
        top = 11
        check(texts_of(lst["rows"])[0] == plain(name_entries[top - 1]["name"]) or plain(name_entries[top - 1]["name"]) is None,
              "the page starts at entry %d: %r" % (top, texts_of(lst["rows"])[:1]))
        tests = content.test_numbers(name_entries[top - 1 + 2])
        require(len(tests) == 1, "row 2 of the page opens one test")
        test = tests[0]
        q.tap(row_point(lst, 2))
        d = q.dump("monograph")
        mono = one(d, "monograph", cls="MONOGRAPH1")
        present = content.sections(test)
        sections = child(d, mono, 2000, "section list")
        pick = next(i for i in range(len(present)) if i != sections["selected"])
        q.tap((mono["rect"][0] + 100, mono["rect"][1] + 28))
        d = q.dump("section list")
        q.tap(row_point(child(d, mono, 2000, "section list"), pick))
        d = q.dump("section chosen")
        section_id = SECTIONS.index(present[pick][0]) + 2
        check(state(folder, NAV) == ";M@3@0@0;T@%d@2@%d;" % (top, test), "trail of the open monograph: %r" % state(folder, NAV))
        q.tap(button_point(d, 503))
        status = q.proc.wait(timeout=30)
    finally:
        q.kill()
        q.finish()
    check(status == 0, "Exit ends the run with status 0 (%s)" % status)
    check(state(folder, NAV) == ";M@3@0@0;T@%d@2@%d;" % (top, test), "Exit keeps the monograph's entry: %r" % state(folder, NAV))
    check(state(folder, PREFERENCE) == ";%d;" % section_id, "Exit pushes the section: %r" % state(folder, PREFERENCE))

    # Second run: the monograph at that section, the Test Name list behind it; Back, a History pick, Exit.
    q = Quellix(folder, work)
    try:
        d = enter_product(q)
        mono = one(d, "resumed monograph", cls="MONOGRAPH1")
        sections, view = child(d, mono, 2000, "section list"), child(d, mono, 1004, "view")
        check(mono["visible"] and sections["selected"] == pick and view["html"] == page(present[pick][1]),
              "test %d comes back at %r" % (test, present[pick][0]))
        check(button_states(d)[500] == "enabled", "Back enabled over the resumed monograph")
        check(not one(d, "lookup", cls="MONOGRAPH")["visible"], "the lookup is hidden under it")
        check(state(folder, NAV) == ";M@3@0@0;T@%d@2@%d;" % (top, test) and state(folder, PREFERENCE) == ";",
              "the resume restores the trail and takes the section: %r %r" % (state(folder, NAV), state(folder, PREFERENCE)))
        q.tap(button_point(d, 500))
        d = q.dump("back")
        lookup = one(d, "lookup", cls="MONOGRAPH")
        lst = child(d, lookup, 1000, "list")
        check(not windows(d, cls="MONOGRAPH1") and lookup["visible"], "Back closes the monograph, the lookup returns")
        check(lst["selected"] == [2] and child(d, lookup, 1006, "scroll bar")["rect"] and
              (plain(name_entries[top - 1]["name"]) in (None, texts_of(lst["rows"])[0])),
              "the Test Name list at entry %d with row 2 selected: %r" % (top, lst["selected"]))
        check(button_states(d)[500] == "indeterminate" and state(folder, NAV) == ";M@3@0@0;",
              "Back greyed, the trail at its base: %r" % state(folder, NAV))
        q.tap(button_point(d, 502))
        d = q.dump("history")
        hist = one(d, "History window", cls="HistoryClass")
        hlist = child(d, hist, 312, "history list")
        check(hist["rect"] == [5, 30, 200, 227] and d["focus"] == hlist["handle"], "the History window at 5, 30, 200 x 227")
        check(hlist["items"] == [plain(content.tests[test]["name"]) or hlist["items"][0]], "it lists the test: %r" % hlist["items"])
        q.tap(row_point(hlist, 0))
        d = q.dump("history pick")
        check(not windows(d, cls="HistoryClass") and one(d, "monograph", cls="MONOGRAPH1")["visible"],
              "the pick opens the monograph and closes the History window")
        check(state(folder, NAV) == ";M@3@0@0;T@%d@2@-1;T@0@0@%d;" % (top, test),
              "the pick records the lookup position, then the test: %r" % state(folder, NAV))
        q.tap(button_point(d, 503))
        status = q.proc.wait(timeout=30)
    finally:
        q.kill()
        q.finish()
    check(status == 0, "the second Exit ends with status 0")

    # Third run: the monograph again; Back skips the lookup-position marker.
    q = Quellix(folder, work)
    try:
        d = enter_product(q)
        check(one(d, "monograph", cls="MONOGRAPH1")["visible"], "the monograph opened from History comes back")
        q.tap(button_point(d, 500))
        d = q.dump("back over the marker")
        lookup = one(d, "lookup", cls="MONOGRAPH")
        check(lookup["visible"] and child(d, lookup, 1000, "list")["selected"] == [2] and state(folder, NAV) == ";M@3@0@0;",
              "Back returns to the Test Name list: %r" % state(folder, NAV))
    finally:
        q.finish()


def case_cli(work):
    folder = fresh_content(work)
    probe = Quellix(folder, work)
    try:
        enter_point = centre(start_dialog(probe.dump("start"))[2])
    finally:
        probe.finish()
    enter = "tap %d %d\n" % enter_point
    # (lines before the bad one, the bad line, what is wrong); the bad line is always line 4.
    cases = [("# the start-up dialog's own loop takes it\ndump a.json\n\n", "frobnicate 1 2", "unknown command"),
             ("# in the main loop, after Enter Product and Done\n" + enter + enter, "tap 10", "missing coordinate"),
             (enter + enter + "dump a.json\n", "key Hyper", "unknown key")]
    for before, bad, why in cases:
        for name in ("a.json", "b.json"):
            if os.path.exists(os.path.join(work, name)):
                os.remove(os.path.join(work, name))
        script = before + bad + "\ndump b.json\n"
        require(script.split("\n")[3] == bad, "the bad line is line 4")
        p = subprocess.run([ARGS.quellix, "--headless", "--content", folder, "--script", "-"], input=script,
                           capture_output=True, text=True, cwd=work, timeout=60, env=e2e.sanitizer_env())
        check(p.returncode == 2, "%s: status 2, not %d" % (why, p.returncode))
        check("script line 4" in p.stderr, "%s: the message names line 4: %r" % (why, p.stderr))
        if "a.json" in before:
            check(os.path.exists(os.path.join(work, "a.json")), "%s: the lines before it ran" % why)
        check(not os.path.exists(os.path.join(work, "b.json")), "%s: nothing after it ran" % why)


    # Without a display, and without --headless, it says so and ends with status 1, also when SDL
    # offers a driver that draws nowhere.
    bare = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    for driver in (None, "offscreen", "dummy"):
        env = e2e.with_asan_options(bare, "detect_leaks=1")
        if driver:
            env["SDL_VIDEODRIVER"] = driver
        try:
            p = subprocess.run([ARGS.quellix, "--content", folder, "--script", "-"], input="dump\n",
                               capture_output=True, text=True, cwd=work, timeout=60, env=e2e.sanitizer_env(env))
        except subprocess.TimeoutExpired:
            check(False, "without a display (driver %s) quellix ends by itself" % driver)
            continue
        check(p.returncode == 1, "without a display (driver %s): status 1, not %d" % (driver, p.returncode))
        check("display" in p.stderr and "--headless" in p.stderr,
              "without a display (driver %s) it says so: %r" % (driver, p.stderr[-500:]))
        check(p.stdout == "", "without a display (driver %s) no command ran" % driver)


def start_second(folder, work, env=None, headless=True):
    """A second quellix whose script pipe stays open: it must end by itself, running no command."""
    args = [ARGS.quellix] + (["--headless"] if headless else []) + ["--content", folder, "--script", "-"]
    p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work,
                         env=e2e.sanitizer_env(env))
    p.stdin.write(b"dump\n")
    p.stdin.flush()
    try:
        status = p.wait(timeout=30)  # its standard input stays open meanwhile
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
        check(False, "a second quellix for %s ends by itself" % folder)
        return None, "", ""
    out, err = p.stdout.read().decode(), p.stderr.read().decode()
    p.stdin.close()
    return status, out, err


def case_instance(work):
    folder_a = fresh_content(work, "a")
    folder_b = fresh_content(work, "b")
    first = Quellix(folder_a, work)
    other = None
    try:
        # Once while the first one still shows its start-up dialog, once from its main window.
        moments = [("start-up dialog", lambda: first.dump("first, start-up dialog")),
                   ("main window", lambda: enter_product(first))]
        for moment, reach in moments:
            d = reach()
            files = {n: state(folder_a, n) for n in (NAV, HISTORY, PREFERENCE, DISPREF)}
            # The same folder written another way is the same folder.
            status, out, err = start_second(folder_a + "/./", work)
            check(status == 0, "%s: the second quellix ends with status 0 (%s): %s" % (moment, status, err))
            check(out == "", "%s: the second quellix ran none of its script: %r" % (moment, out[:200]))
            check({n: state(folder_a, n) for n in files} == files, "%s: the second quellix left the state files alone" % moment)
            after = first.dump("first, after the second")
            check(after == d, "%s: the first quellix goes on where it stood" % moment)

        # Another folder: a program of its own, running beside the first.
        other = Quellix(folder_b, work)
        d_other = other.dump("other folder")
        check(one(d_other, "other's dialog", cls="Dialog")["visible"] and state(folder_b, NAV) == ";M@1@0@0;",
              "a quellix for another folder starts its own run on its own state files")
        first.send("tap %d %d" % centre(child(after, one(after, "lookup", cls="MONOGRAPH"), 1003, "box")), "type hem")
        d_first = first.dump("first, typing")
        check(child(d_first, one(d_first, "lookup", cls="MONOGRAPH"), 1003, "box")["text"] == "hem",
              "the first still takes its commands")
        check(other.dump("other again") == d_other, "the other one is not disturbed by the first's input")
    finally:
        statuses = [first.finish()] + ([other.finish()] if other else [])
    check(statuses == [0] * len(statuses), "both runs end with status 0: %r" % statuses)


GOLDENS = ["title", "disclaimer", "main_index", "lookup_hem", "monograph", "table", "figure"]


def open_section(q, d, name):
    """Chooses a section of the open monograph from its section list, as a user does."""
    mono = one(d, "monograph window", cls="MONOGRAPH1")
    x, y, w, _ = mono["rect"]
    q.tap((x + w // 3, y + 28))
    d = q.dump("section list")
    sections = child(d, one(d, "monograph window", cls="MONOGRAPH1"), 2000, "section list")
    require(name in sections["items"], "the monograph has the section %s: %r" % (name, sections["items"]))
    q.tap(row_point(sections, sections["items"].index(name)))
    return q.dump("section " + name)


def tap_link(q, d, href):
    """Taps the first link to href in the monograph's view."""
    view = child(d, one(d, "monograph window", cls="MONOGRAPH1"), 1004, "HTML view")
    links = [l for l in view["links"] if l["href"] == href]
    require(links, "the section links to %s: %r" % (href, [l["href"] for l in view["links"]]))
    q.tap(centre(links[0]))
    return q.dump("link " + href)


def case_search(work):
    folder = fresh_content(work)
    shutil.copy(os.path.join(ARGS.content, "QLXSearch.db"), folder)
    probe = Quellix(folder, work)
    try:
        enter = "tap %d %d\n" % centre(start_dialog(probe.dump("start"))[2])
    finally:
        probe.finish()
    # Every line of a file is ready at once, so the program is never idle between its commands.
    word = "the"
    script = os.path.join(work, "search.txt")
    with open(script, "w") as f:
        f.write(enter + enter + "key Ctrl+F\ntype %s\ndump typed.json\n" % word)
    p = subprocess.run([ARGS.quellix, "--headless", "--content", folder, "--script", script], capture_output=True,
                       text=True, cwd=work, timeout=60, env=e2e.sanitizer_env())
    require(p.returncode == 0, "the search script ran: status %d, %s" % (p.returncode, p.stderr[-500:]))
    with open(os.path.join(work, "typed.json")) as f:
        d = json.load(f)
    e2e.check_dump(d, "typed")
    views = [w for w in windows(d, cls="DISPLAYCLASS") if w["visible"]]
    require(len(views) == 1, "one results view is shown")
    rows = sorted({int(h["href"][1:]) for h in views[0]["links"] if re.fullmatch(r"r\d+", h["href"])})
    # What the index holds for the word, read with SQLite alone.
    db = sqlite3.connect(os.path.join(folder, "QLXSearch.db"))
    matches = db.execute("SELECT count(*) FROM search WHERE search MATCH ?", ('"%s"*' % word,)).fetchone()[0]
    db.close()
    require(matches > 12, "the sample content has more matches of %r than a screenful: %d" % (word, matches))
    check(rows == list(range(min(50, matches))),
          "the dump right after typing shows every result row of the page: %d rows, %d matches" % (len(rows), matches))


def case_golden(work):
    folder = fresh_content(work)
    q = Quellix(folder, work)
    shots = {}

    def shot(name):
        path = os.path.join(work, name + ".png")
        q.send("shot " + path)
        shots[name] = path

    try:
        shot("title")
        d = q.dump("title")
        q.tap(centre(start_dialog(d)[2]))
        shot("disclaimer")
        d = q.dump("disclaimer")
        q.tap(centre(start_dialog(d)[2]))
        shot("main_index")
        d = q.dump("main")
        lookup = one(d, "lookup", cls="MONOGRAPH")
        q.tap(centre(child(d, lookup, 1003, "box")))
        q.send("type hem")
        shot("lookup_hem")
        d = q.dump("hem")
        q.tap(row_point(child(d, lookup, 1000, "list"), 0))
        shot("monograph")
        d = q.dump("monograph")
        # The table linked from the Reference Value section, then the figure of another test.
        d = tap_link(q, open_section(q, d, "Reference Value"), "5")
        table = one(d, "table window", cls="TableWndClss")
        shot("table")
        q.tap((table["rect"][0] + 1 + 220, table["rect"][1] + 1 + 10))
        d = q.dump("table closed")
        require(not windows(d, cls="TableWndClss"), "the close box closes the table window")
        q.tap(button_point(d, 501))
        d = q.dump("home")
        q.tap(centre(child(d, one(d, "lookup", cls="MONOGRAPH"), 1003, "box")))
        d = q.dump("lookup box")
        box = child(d, one(d, "lookup", cls="MONOGRAPH"), 1003, "box")
        q.send(*(["key Backspace"] * len(box["text"])))
        q.send("type spirometry")
        d = q.dump("spirometry")
        rows = texts_of(child(d, one(d, "lookup", cls="MONOGRAPH"), 1000, "list")["rows"])
        require(rows and rows[0] == "Spirometry", "Spirometry heads the list: %r" % rows[:3])
        q.tap(row_point(child(d, one(d, "lookup", cls="MONOGRAPH"), 1000, "list"), 0))
        d = tap_link(q, open_section(q, q.dump("spirometry monograph"), "Description"), "IDBM_T1")
        one(d, "figure window", cls="APPENDIX1")
        shot("figure")
    finally:
        status = q.finish()
    require(status == 0, "the golden run ends with status 0: %s" % q.stderr()[-2000:])

    update = os.environ.get("QLX_UPDATE_GOLDEN") == "1"
    for name in GOLDENS:
        golden = os.path.join(ARGS.golden, name + ".png")
        actual = os.path.join(ARGS.golden, name + ".actual.png")
        if update:
            shutil.copy(shots[name], golden)
            print("wrote", golden)
            continue
        if not check(os.path.exists(golden), "golden %s exists (QLX_UPDATE_GOLDEN=1 writes it)" % golden):
            shutil.copy(shots[name], actual)
            continue
        gw, gh, grows = e2e.read_png(golden)
        aw, ah, arows = e2e.read_png(shots[name])
        if (gw, gh, grows) == (aw, ah, arows):
            if os.path.exists(actual):
                os.remove(actual)
            continue
        shutil.copy(shots[name], actual)
        diff = [(x, y) for y in range(min(gh, ah)) for x in range(min(gw, aw)) if grows[y][x] != arows[y][x]]
        box = ""
        if diff:
            xs, ys = [p[0] for p in diff], [p[1] for p in diff]
            box = "; %d pixels differ within x %d-%d, y %d-%d" % (len(diff), min(xs), max(xs), min(ys), max(ys))
        check(False, "screen %s differs from %s (%dx%d vs %dx%d%s); the actual picture is %s"
              % (name, golden, aw, ah, gw, gh, box, actual))


# ---- A real window under Xvfb ---------------------------------------------------------------------
def stacking(display):
    """Top-level X windows from bottom to top (no window manager runs, so no frames)."""
    lib = ctypes.util.find_library("X11") or "libX11.so.6"
    x = ctypes.CDLL(lib)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    win_p = ctypes.POINTER(ctypes.c_ulong)
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, win_p, win_p, ctypes.POINTER(win_p),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x.XOpenDisplay(display.encode())
    if not dpy:
        return []
    root, parent, children, n = ctypes.c_ulong(), ctypes.c_ulong(), win_p(), ctypes.c_uint()
    order = []
    if x.XQueryTree(dpy, x.XDefaultRootWindow(dpy), ctypes.byref(root), ctypes.byref(parent),
                    ctypes.byref(children), ctypes.byref(n)):
        order = [children[i] for i in range(n.value)]
        if children:
            x.XFree(children)
    x.XCloseDisplay(dpy)
    return order


def wait_window(env, pid, limit=30):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        p = e2e.xdo(env, "search", "--onlyvisible", "--pid", pid)
        if p.returncode == 0 and p.stdout.strip():
            return int(p.stdout.split()[0])
        time.sleep(0.1)
    return None


def case_window(work):
    # The reference: the same two taps headless.
    ref_q = Quellix(fresh_content(work, "ref"), work)
    try:
        d0 = ref_q.dump("reference start")
        enter_point = centre(start_dialog(d0)[2])
        ref_q.tap(enter_point)
        ref_disclaimer = ref_q.dump("reference disclaimer")
        done_point = centre(start_dialog(ref_disclaimer)[2])
        ref_q.tap(done_point)
        ref_main = ref_q.dump("reference main")
    finally:
        ref_q.finish()

    xvfb, display = e2e.start_xvfb()
    if not xvfb:
        print("SKIP: Xvfb or xdotool not available")
        return SKIP
    runs = []
    try:
        # Leaks are checked in the window too (lsan.supp names the libraries' own).
        env = e2e.with_asan_options(dict(os.environ, DISPLAY=display), "detect_leaks=1")
        scale = 2
        folder_a = fresh_content(work, "a")
        first = Quellix(folder_a, work, extra=["--scale", str(scale)], env=env, headless=False)
        runs.append(first)
        wid = wait_window(env, first.proc.pid)
        require(wid is not None, "the window appears")
        geo = dict(kv.split("=") for kv in e2e.xdo(env, "getwindowgeometry", "--shell", wid).stdout.split())
        check((int(geo["WIDTH"]), int(geo["HEIGHT"])) == (240 * scale, 320 * scale),
              "the window is the device screen times %d: %sx%s" % (scale, geo["WIDTH"], geo["HEIGHT"]))
        # The title is set once the first frame is drawn, which may come after the window is mapped.
        deadline = time.monotonic() + 15.0
        while True:
            title = e2e.xdo(env, "getwindowname", wid).stdout.strip()
            if title == "Quellix" or time.monotonic() >= deadline:
                break
            time.sleep(0.1)
        check(title == "Quellix", "the window title follows the navigation bar: %r" % title)
        # The window's class is the program's name, as the desktop entry's StartupWMClass says.
        by_class = e2e.xdo(env, "search", "--classname", "^quellix$").stdout.split()
        check(str(wid) in by_class, "the window's class name is quellix: %r" % by_class)

        def click(point):
            e2e.xdo(env, "mousemove", "--window", wid, point[0] * scale + scale // 2, point[1] * scale + scale // 2)
            e2e.xdo(env, "click", "1")

        def settled(label, want, limit=15.0):
            # Clicks and script lines come by different roads: ask until the window caught up.
            deadline = time.monotonic() + limit
            while True:
                got = first.dump(label)
                if got == want or time.monotonic() >= deadline:
                    return got
                time.sleep(0.1)

        check(first.dump("window start") == d0, "the window run starts as the headless one")
        click(enter_point)
        check(settled("window disclaimer", ref_disclaimer) == ref_disclaimer,
              "after Enter Product the window's dump equals the headless one")
        click(done_point)
        got = settled("window main", ref_main)
        if not check(got == ref_main, "after Done the window's dump equals the headless one"):
            print(json.dumps(got)[:3000], file=sys.stderr)

        # Another folder's program opens its own window over the first one.
        other = Quellix(fresh_content(work, "b"), work, extra=["--scale", str(scale)], env=env, headless=False)
        runs.append(other)
        other_wid = wait_window(env, other.proc.pid)
        require(other_wid is not None and other_wid != wid, "a quellix for another folder opens its own window")
        order = stacking(display)
        require(wid in order and other_wid in order, "both windows are top-level windows of the display")
        check(order.index(other_wid) > order.index(wid), "the newer window lies on top")

        # A second one for the first folder opens nothing and brings the first window forward.
        status, out, err = start_second(folder_a, work, env=env, headless=False)
        check(status == 0 and out == "", "the second quellix for the same folder ends with status 0 at once: %s" % err)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            order = stacking(display)
            if order.index(wid) > order.index(other_wid):
                break
            time.sleep(0.1)
        check(order.index(wid) > order.index(other_wid), "the first window was raised above the other one")
        visible = e2e.xdo(env, "search", "--onlyvisible", "--name", "").stdout.split()
        check(sorted(int(v) for v in visible if int(v) in (wid, other_wid)) == sorted([wid, other_wid]),
              "both windows are still shown")
        check(first.dump("after raise") == ref_main, "the first program goes on where it stood")
        for q in runs:
            check(q.finish() == 0, "a window run ends with status 0 at the end of its script")
        runs = []
    finally:
        for q in runs:
            q.kill()
        xvfb.terminate()
        xvfb.wait(timeout=10)
    return 0


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--quellix", required=True)
    ap.add_argument("--qlxpack", required=True)
    ap.add_argument("--content", required=True, help="the compiled sample content folder")
    ap.add_argument("--golden", required=True, help="folder of the golden screenshots")
    ap.add_argument("case", choices=["newcomer", "browse", "systems", "resume", "cli", "instance", "search", "golden", "window"])
    ARGS = ap.parse_args()
    for name in ("quellix", "qlxpack", "content", "golden"):
        setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    work = tempfile.mkdtemp(prefix="qlx-e2e-app-")
    result = 0
    try:
        result = globals()["case_" + ARGS.case](work) or 0
    except Failed as f:
        print("stopped:", f, file=sys.stderr)
    finally:
        if not e2e.FAILURES:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("files kept in", work, file=sys.stderr)
    if e2e.FAILURES:
        return 1
    return result


if __name__ == "__main__":
    sys.exit(main())
