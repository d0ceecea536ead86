#!/usr/bin/env python3
"""The installed program, as a Debian user gets it.

Both packages are made with cpack from the build tree and checked: lintian reports no error (nor
warning) on either, the AppStream metadata passes `appstreamcli validate`, the desktop entry names
the icon and window class. Then both are unpacked with `dpkg-deb -x` into a temporary root and the
launcher is run there headless with XDG_DATA_HOME in a temporary folder: the start-up dialog, a
test opened, the end of the run. The per-user folder then holds the user's state files and links
to the installed content; nothing under the root changed. A new content package (a database
replaced, one gone) is followed by the links while the state files stay; --content still wins.
"""
import argparse
import glob
import gzip
import hashlib
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_platform"))
import e2e  # noqa: E402

check = e2e.check
STATE = ("Navigation.txt", "History.txt", "Preference.txt", "Dispref.001")


class Failed(Exception):
    pass


def require(cond, what):
    if not check(cond, what):
        raise Failed(what)


def snapshot(root):
    """Every path under root with its kind and contents."""
    seen = {}
    for d, dirs, files in os.walk(root):
        for n in dirs + files:
            p = os.path.join(d, n)
            rel = os.path.relpath(p, root)
            st = os.lstat(p)
            if os.path.islink(p):
                seen[rel] = ("link", os.readlink(p))
            elif os.path.isdir(p):
                seen[rel] = ("dir", oct(st.st_mode))
            else:
                with open(p, "rb") as f:
                    seen[rel] = ("file", oct(st.st_mode), hashlib.sha256(f.read()).hexdigest(), st.st_mtime_ns)
    return seen


class Run:
    """The launcher driven through --script -, a dump at a time."""

    def __init__(self, launcher, env, extra=()):
        self.proc = subprocess.Popen([launcher, "--headless"] + list(extra) + ["--script", "-"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     env=e2e.sanitizer_env(env))
        self.buffer = b""

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def dump(self):
        self.send("dump")
        deadline = time.monotonic() + 60
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                raise Failed("no dump from the installed program")
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                raise Failed("the installed program ended early: %s" % self.proc.stderr.read().decode()[-2000:])
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def tap_window(self, d, pred, what):
        found = [w for w in d["windows"] if w["visible"] and pred(w)]
        require(found, what)
        x, y, cx, cy = found[0]["rect"]
        self.send("tap %d %d" % (x + cx // 2, y + cy // 2))
        return found[0]

    def finish(self):
        self.proc.stdin.close()
        status = self.proc.wait(timeout=60)
        err = self.proc.stderr.read().decode()
        return status, err


def open_a_test(run):
    """Enter Product, Done, then the first row of the lookup list: a monograph is up."""
    d = run.dump()
    run.tap_window(d, lambda w: w["class"] == "BUTTON" and w["text"] == "Enter Product", "Enter Product")
    d = run.dump()
    run.tap_window(d, lambda w: w["class"] == "BUTTON" and w["text"] == "Done", "the disclaimer's Done")
    d = run.dump()
    lst = [w for w in d["windows"] if w["visible"] and w["id"] == 1000 and w.get("rows")]
    require(lst, "the lookup list is shown")
    x, y, cx, _ = lst[0]["rect"]
    ih = lst[0]["itemHeight"]
    # The first entry that opens one test opens its monograph; try rows until one does.
    for row in range(len(lst[0]["rows"])):
        run.send("tap %d %d" % (x + cx // 3, y + 1 + row * ih + ih // 2))
        d = run.dump()
        if any(w["class"] == "MONOGRAPH1" and w["visible"] for w in d["windows"]):
            return d
        run.send("key Escape")
    raise Failed("no row of the first page opened a monograph")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cpack-config", required=True)
    ap.add_argument("--version", required=True)
    args = ap.parse_args()
    for tool in ("cpack", "dpkg-deb", "lintian", "appstreamcli"):
        require(shutil.which(tool), "%s is installed (scripts/deps)" % tool)

    work = tempfile.mkdtemp(prefix="qlx-install-")
    try:
        run_checks(args, work)
    except Failed as f:
        print("stopped:", f, file=sys.stderr)
    finally:
        if e2e.FAILURES:
            print("files kept in", work, file=sys.stderr)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if e2e.FAILURES else 0


def run_checks(args, work):
    # ---- the packages ----
    out = os.path.join(work, "packages")
    p = subprocess.run(["cpack", "--config", args.cpack_config, "-B", out], capture_output=True, text=True, timeout=400)
    require(p.returncode == 0, "cpack makes the packages: %s" % (p.stdout + p.stderr)[-2000:])
    program = os.path.join(out, "quellix_%s_%s.deb" % (args.version, subprocess.run(
        ["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()))
    content = os.path.join(out, "quellix-sample-content_%s_all.deb" % args.version)
    require(os.path.exists(program) and os.path.exists(content), "both packages are made: %r" % os.listdir(out))

    p = subprocess.run(["lintian", "--tag-display-limit", "0", program, content], capture_output=True, text=True,
                       timeout=300)
    tags = [l for l in p.stdout.splitlines() if l[:2] in ("E:", "W:")]
    check(not tags, "lintian reports no error or warning: %s" % "\n".join(tags))
    for deb in (program, content):
        fields = subprocess.run(["dpkg-deb", "-f", deb, "Package", "Section", "Description"], capture_output=True,
                                text=True).stdout
        check("Section: science" in fields, "%s: a Debian section" % deb)
    check("not for clinical use" in subprocess.run(["dpkg-deb", "-f", content, "Description"], capture_output=True,
                                                   text=True).stdout.lower(), "the sample content says it is not for clinical use")

    root = os.path.join(work, "root")
    for deb in (program, content):
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    usr = os.path.join(root, "usr")
    launcher = os.path.join(usr, "bin", "quellix")
    installed = os.path.join(usr, "share", "quellix", "content")
    for path in ("bin/qlxpack", "libexec/quellix/quellix", "share/man/man1/quellix.1.gz",
                 "share/man/man1/qlxpack.1.gz", "share/icons/hicolor/scalable/apps/quellix.svg",
                 "share/icons/hicolor/48x48/apps/quellix.png", "share/quellix/content/QLXest.pdb", "share/quellix/content/QLXSearch.db",
                 "share/quellix/content/images/AF1.jpg"):
        check(os.path.exists(os.path.join(usr, path)), "installed: usr/%s" % path)
    check(not glob.glob(os.path.join(installed, "*.txt")) and not os.path.exists(os.path.join(installed, "Dispref.001")),
          "no state file is installed")

    metainfo = glob.glob(os.path.join(usr, "share", "metainfo", "*.metainfo.xml"))
    require(len(metainfo) == 1, "one AppStream file")
    p = subprocess.run(["appstreamcli", "validate", "--no-net", "--strict", metainfo[0]], capture_output=True, text=True)
    check(p.returncode == 0, "appstreamcli validate --strict accepts it: %s" % (p.stdout + p.stderr))
    app_id = os.path.basename(metainfo[0])[:-len(".metainfo.xml")]
    desktop = os.path.join(usr, "share", "applications", app_id + ".desktop")
    require(os.path.exists(desktop), "the desktop entry is named after the AppStream id")
    with open(desktop) as f:
        entry = f.read()
    for line in ("Exec=quellix", "Icon=quellix", "StartupWMClass=quellix", "Type=Application"):
        check(line + "\n" in entry, "the desktop entry holds " + line)
    for page, words in (("quellix.1.gz", ("\\-\\-content", "\\-\\-headless", "qlxpack build")),
                        ("qlxpack.1.gz", ("build SRC OUT", "new test KEY", "compile the sources"))):
        with gzip.open(os.path.join(usr, "share/man/man1", page), "rt") as f:
            text = f.read()
        check(all(w in text for w in words), "%s is made from the --help text: %r" % (page, words))

    # ---- the launcher, run as a user with a temporary XDG_DATA_HOME ----
    before = snapshot(root)
    home = os.path.join(work, "home")
    xdg = os.path.join(work, "xdg")
    os.makedirs(home)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=xdg)
    env.pop("DISPLAY", None)
    run = Run(launcher, env)
    try:
        d = open_a_test(run)
        check(any(w["class"] == "MONOGRAPH1" for w in d["windows"]), "a test is open")
    finally:
        status, err = run.finish()
    check(status == 0, "the launcher's run ends with status 0 (%d): %s" % (status, err[-1500:]))
    check(err == "", "nothing on standard error: %r" % err[-500:])

    folder = os.path.join(xdg, "quellix")
    for name in STATE:
        path = os.path.join(folder, name)
        check(os.path.isfile(path) and not os.path.islink(path), "the user's own %s" % name)
    with open(os.path.join(folder, "History.txt"), "rb") as f:
        history = f.read()
    check(len(history) > 0, "the opened test is in the user's history")
    with open(os.path.join(folder, "Dispref.001"), "rb") as f:
        check(f.read() == b"1", "the disclaimer choice is 1")
    def content_files(where):
        return sorted(os.path.relpath(p, where) for pattern in ("*.pdb", "*.db", "images/*.jpg")
                      for p in glob.glob(os.path.join(where, pattern)))
    links = [os.path.join(folder, n) for n in content_files(folder)]
    check(content_files(folder) == content_files(installed) and len(links) > 20,
          "a link for every installed database and figure: %r" % content_files(folder))
    check(all(os.path.islink(l) and os.path.realpath(l).startswith(os.path.realpath(installed) + os.sep) for l in links),
          "they are links into the installed content")
    check(snapshot(root) == before, "nothing under the installed root changed")
    check(not os.listdir(home), "nothing written in the home folder (XDG_DATA_HOME is used)")

    # ---- a new content package: a database replaced, one gone; the state files stay ----
    shutil.copy(os.path.join(installed, "QLXIdxMst.pdb"), os.path.join(work, "QLXIdxMst.pdb"))
    os.remove(os.path.join(installed, "QLXBiblio.pdb"))
    with open(os.path.join(installed, "QLXest.pdb"), "ab") as f:
        f.write(b"\0" * 16)  # another build of the same database
    run = Run(launcher, env)
    run.dump()
    status, err = run.finish()
    check(status == 0, "the run after the update ends with status 0 (%d): %s" % (status, err[-500:]))
    check(not os.path.lexists(os.path.join(folder, "QLXBiblio.pdb")), "the link to the removed database is gone")
    with open(os.path.join(folder, "QLXest.pdb"), "rb") as a, open(os.path.join(installed, "QLXest.pdb"), "rb") as b:
        check(a.read() == b.read(), "the link shows the new database")
    with open(os.path.join(folder, "History.txt"), "rb") as f:
        check(f.read().startswith(history), "the user's history stays")

    # ---- --content still wins; --version goes straight to the program ----
    other = os.path.join(work, "other")
    shutil.copytree(installed, other)
    env2 = dict(env, XDG_DATA_HOME=os.path.join(work, "xdg2"))
    run = Run(launcher, env2, ["--content", other])
    run.dump()
    status, err = run.finish()
    check(status == 0 and os.path.exists(os.path.join(other, "Navigation.txt")), "--content DIR is used as given")
    check(not os.path.exists(os.path.join(work, "xdg2")), "with --content no per-user folder is made")
    p = subprocess.run([launcher, "--version"], capture_output=True, text=True, env=e2e.sanitizer_env(env2))
    check(p.returncode == 0 and p.stdout.strip() == "quellix " + args.version, "--version: %r" % p.stdout)


if __name__ == "__main__":
    sys.exit(main())
