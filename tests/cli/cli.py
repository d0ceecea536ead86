#!/usr/bin/env python3
"""The command line of quellix and qlxpack as a user meets it.

Cases:
  quellix  --version and --help; a flag that needs a value refuses a following flag; --content
           naming no folder (status 2); a folder without content databases (one line naming it
           and how to make content, status 1, no command run); a relative --content; a content
           folder the program cannot write (said once, the run goes on)
  qlxpack  --version and --help on standard output; usage errors on standard error; new test
           writes a template with every heading that builds as it is and refuses to overwrite;
           check says a missing folder once and ends with a one-line summary
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_platform"))
import e2e  # noqa: E402

check = e2e.check
ARGS = None
HEADINGS = ["Synonym/Acronym", "Specimen", "Reference Value", "Area of Application", "Contrast",
            "Description", "Important Note", "Recommendation", "Indications", "Result",
            "Critical Values", "Interfering Factors", "Pretest (Nursing Implications)",
            "Intratest (Nursing Implications)", "Post-test (Nursing Implications)"]


def run(args, cwd, script=None, prefix=()):
    return subprocess.run(list(prefix) + args, input=script, capture_output=True, text=True, cwd=cwd,
                          timeout=60, env=e2e.sanitizer_env())


def copy_content(work, name):
    folder = os.path.join(work, name)
    os.makedirs(folder)
    for n in os.listdir(ARGS.content):
        path = os.path.join(ARGS.content, n)
        if n.endswith(".pdb") or n == "Dispref.001":
            shutil.copy(path, folder)
        elif n == "images":
            shutil.copytree(path, os.path.join(folder, n))
    return folder


def case_quellix(work):
    q = ARGS.quellix
    p = run([q, "--version"], work)
    check(p.returncode == 0 and p.stdout.startswith("quellix ") and p.stdout.strip() != "quellix",
          "--version gives name and version: %r" % p.stdout)
    p = run([q, "--help"], work)
    check(p.returncode == 0 and p.stdout.lower().startswith("usage: quellix"), "--help: usage on standard output")
    for flag in ("--headless", "--scale", "--content", "--script", "--version"):
        check(flag in p.stdout, "--help describes " + flag)

    content = copy_content(work, "content")
    # A flag that needs a value does not take the next flag as its value.
    for args in (["--content", "--headless"], ["--script", "--headless"], ["--scale", "--headless"],
                 ["--headless", "--content"], ["--content", "-x", "--headless"]):
        p = run([q] + args, work)
        check(p.returncode == 2, "%s: status 2, not %d" % (" ".join(args), p.returncode))
        check("usage" in p.stderr.lower() and p.stdout == "", "%s: usage on standard error" % " ".join(args))

    # --content naming no folder is a usage error; a folder without databases is said in one line.
    open(os.path.join(work, "a-file"), "w").close()
    for bad in ("missing", "a-file", ""):
        p = run([q, "--headless", "--content", bad, "--script", "-"], work, "dump\n")
        check(p.returncode == 2 and p.stdout == "", "--content %r: status 2, not %d" % (bad, p.returncode))
    empty = os.path.join(work, "empty")
    os.makedirs(empty)
    p = run([q, "--headless", "--content", empty, "--script", "-"], work, "dump\n")
    lines = p.stderr.strip().splitlines()
    check(p.returncode == 1, "a folder without databases: status 1, not %d" % p.returncode)
    check(len(lines) == 1 and empty in lines[0] and "qlxpack build SRC" in lines[0],
          "one line naming the folder and qlxpack build: %r" % p.stderr)
    check(p.stdout == "" and not os.listdir(empty), "nothing ran and nothing was written in it")

    # A relative --content is taken from the current folder.
    p = run([q, "--headless", "--content", "content", "--script", "-"], work, "dump\n")
    check(p.returncode == 0, "relative --content: status 0, not %d: %r" % (p.returncode, p.stderr[-300:]))
    try:
        texts = [w["text"] for w in json.loads(p.stdout)["windows"] if w["visible"]]
        check("Enter Product" in texts, "relative --content: the start-up dialog is up: %r" % texts)
    except ValueError:
        check(False, "relative --content: a dump on standard output: %r" % p.stdout[:200])
    check(os.path.exists(os.path.join(content, "Navigation.txt")), "relative --content: state files written there")
    check(p.stderr == "", "relative --content: nothing on standard error: %r" % p.stderr)

    # A folder the program cannot write: said once, and the program goes on. As root the folder's
    # modes would not stop the program, so it runs as nobody.
    readonly = copy_content(work, "readonly")
    prefix = ()
    if os.geteuid() == 0:
        setpriv = shutil.which("setpriv")
        if not check(setpriv is not None, "setpriv is there to run as another user"):
            return
        prefix = (setpriv, "--reuid=65534", "--regid=65534", "--clear-groups")
        for d, _, files in os.walk(work):
            os.chmod(d, 0o755)
            for f in files:
                os.chmod(os.path.join(d, f), 0o644)
    os.chmod(readonly, 0o555)
    enter = "tap 120 220\n" * 3  # Enter Product, Done, then a tap on the main window
    p = run([q, "--headless", "--content", readonly, "--script", "-"], work, enter + "dump\n", prefix)
    check(p.returncode == 0, "read-only folder: the program goes on (status %d): %r" % (p.returncode, p.stderr[-300:]))
    said = [l for l in p.stderr.splitlines() if readonly in l]
    check(len(said) == 1 and "write" in said[0], "read-only folder: said once: %r" % p.stderr)
    check(p.stdout.startswith("{"), "read-only folder: the script ran")
    check(not any(n.endswith(".txt") for n in os.listdir(readonly)), "read-only folder: nothing written")


def case_qlxpack(work):
    x = ARGS.qlxpack
    p = run([x, "--version"], work)
    check(p.returncode == 0 and p.stdout.startswith("qlxpack ") and p.stdout.strip() != "qlxpack",
          "--version gives name and version: %r" % p.stdout)
    p = run([x, "--help"], work)
    check(p.returncode == 0 and p.stdout.lower().startswith("usage: qlxpack") and p.stderr == "",
          "--help: usage on standard output, status 0")
    for verb in ("build", "dump", "check", "synth", "new test"):
        check("qlxpack " + verb in p.stdout, "--help names " + verb)
    for args in ([], ["frobnicate"], ["build", "only-one"], ["new", "test", "k"], ["new", "table", "k", "n"]):
        p = run([x] + args, work)
        check(p.returncode == 2 and p.stdout == "" and "usage" in p.stderr.lower(),
              "qlxpack %s: usage on standard error, status 2 (%d)" % (" ".join(args), p.returncode))

    # new test: a template with every heading, in the sources' tests folder, that builds as it is.
    src = os.path.join(work, "src")
    shutil.copytree(ARGS.data, src)
    p = run([x, "new", "test", "zinc", "Zinc, Serum"], src)
    path = os.path.join(src, "tests", "zinc.txt")
    check(p.returncode == 0 and os.path.exists(path), "new test writes tests/zinc.txt: %r" % p.stderr)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    check("@name Zinc, Serum\n" in text, "the template names the test")
    missing = [h for h in HEADINGS if "@section %s\n" % h not in text]
    check(not missing, "the template has every heading; missing %r" % missing)
    with open(path, "a", encoding="utf-8") as f:
        f.write("@section Specimen\n<p>Serum.</p>\n")  # given twice now: the build must say so
    p = run([x, "build", src, os.path.join(work, "out")], work)
    check(p.returncode == 1 and "zinc.txt" in p.stderr and "twice" in p.stderr,
          "the template is read as a real test: %r" % p.stderr[-300:])
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    p = run([x, "build", src, os.path.join(work, "out")], work)
    check(p.returncode == 0, "the template builds as it is: %r" % p.stderr[-500:])
    before = text
    p = run([x, "new", "test", "zinc", "Other"], src)
    with open(path, encoding="utf-8") as f:
        check(p.returncode == 1 and "exists" in p.stderr and f.read() == before, "an existing test is kept")
    for key in ("../evil", "a b", "", ".."):
        p = run([x, "new", "test", key, "Name"], src)
        check(p.returncode == 1 and "key" in p.stderr, "key %r refused" % key)
    check_verb(work)
    p = run([x, "new", "test", "two", "Line\nbreak"], src)
    check(p.returncode == 1 and not os.path.exists(os.path.join(src, "tests", "two.txt")), "a name of two lines refused")


def check_verb(work):
    x = ARGS.qlxpack
    p = run([x, "check", "no-such-folder"], work)
    check(p.returncode == 1 and p.stderr.strip().splitlines() == ["qlxpack: no-such-folder: no such folder"],
          "check of a missing folder says so once: %r" % p.stderr)
    p = run([x, "check", ARGS.content], work)
    check(p.returncode == 0 and p.stdout.strip().splitlines()[-1].endswith("no broken references"),
          "check of the sample content ends with a summary: %r" % p.stdout)
    folder = copy_content(work, "one-missing")
    os.remove(os.path.join(folder, "QLXest.pdb"))
    p = run([x, "check", folder], work)
    lines = p.stderr.strip().splitlines()
    check(p.returncode == 1 and len([l for l in lines if "QLXest.pdb" in l]) == 1,
          "a missing database is said once: %r" % lines[:5])
    check(lines and lines[-1].startswith("qlxpack: %s: 1 error(s)" % folder), "the summary is the last line: %r" % lines[-1:])


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    for name in ("quellix", "qlxpack", "content", "data"):
        ap.add_argument("--" + name, required=True)
    ap.add_argument("case", choices=["quellix", "qlxpack"])
    ARGS = ap.parse_args()
    for name in ("quellix", "qlxpack", "content", "data"):
        setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    work = tempfile.mkdtemp(prefix="qlx-cli-")
    try:
        globals()["case_" + ARGS.case](work)
    finally:
        if not e2e.FAILURES:
            for d, _, _ in os.walk(work):
                os.chmod(d, 0o755)
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("files kept in", work, file=sys.stderr)
    return 1 if e2e.FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
