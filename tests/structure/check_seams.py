#!/usr/bin/env python3
"""Checks that each outside library is reached only through its seam.

usage: check_seams.py includes ROOT
    Every #include <...> of an outside library's header (cairo, pango, SDL, litehtml, gumbo,
    jpeglib) must be in one of the files or folders its seam names below; tests/, bench/ and
    fuzz/ may look inside the platform and are not checked.
usage: check_seams.py compile COMPILE_COMMANDS FROM_SOURCE PROBE EXPECT
    Compiles PROBE with the flags the build gives FROM_SOURCE (syntax only). EXPECT "fails":
    the compiler must refuse it because a header is not found; "builds": it must compile.
Prints what it found; status 1 on a violation.
"""
import json
import os
import re
import shlex
import subprocess
import sys

# Outside library, the pattern of its headers, and the only places (a file, or a folder ending
# in "/") that include them.
SEAMS = [
    ("cairo and pango", r"cairo|pango/", ["platform/gdi/", "platform/htmlview/", "tools/figgen/"]),
    ("SDL", r"SDL", ["platform/host/presenter_sdl.cpp"]),
    ("litehtml and gumbo", r"litehtml|gumbo", ["platform/htmlview/"]),
    ("jpeglib", r"jpeglib|jerror", ["render/jpeg.cpp", "tools/jpeg_write.cpp"]),
]
NOT_CHECKED = ("tests/", "bench/", "fuzz/", "build")
INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.M)
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c")


def allowed(rel, places):
    return any(rel == p or (p.endswith("/") and rel.startswith(p)) for p in places)


def check_includes(root):
    found, files = [], 0
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and
                             not (rel_dir == "." and (d + "/").startswith(NOT_CHECKED)))
        for name in sorted(filenames):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            files += 1
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for header in INCLUDE.findall(text):
                for library, pattern, places in SEAMS:
                    if re.match(pattern, header) and not allowed(rel, places):
                        found.append("%s includes <%s>: %s belong in %s" % (rel, header, library, ", ".join(places)))
    for v in found:
        print(v)
    print("%d files checked, %d violations" % (files, len(found)))
    return 1 if found else 0


def check_compile(commands_file, from_source, probe, expect):
    with open(commands_file, encoding="utf-8") as f:
        commands = json.load(f)
    entry = next((c for c in commands if os.path.normpath(c["file"]).endswith(os.path.normpath(from_source))), None)
    if entry is None:
        print("no compile command for %s" % from_source)
        return 1
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    # The compiler with the flags of that file; the probe in place of the file, syntax only.
    keep, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = a != "-c"
            continue
        if a in ("-MD", "-MMD") or os.path.normpath(os.path.join(entry["directory"], a)) == os.path.normpath(entry["file"]):
            continue
        keep.append(a)
    compiler = [a for a in args[:1] if a]
    if os.path.basename(compiler[0]) == "ccache":
        compiler.append(keep.pop(0))
    probe = os.path.abspath(probe)
    with open(probe, encoding="utf-8") as f:
        wanted = set(INCLUDE.findall(f.read()))
    run = subprocess.run(compiler + keep + ["-fsyntax-only", probe], cwd=entry["directory"],
                         capture_output=True, text=True)
    # Refused for the right reason: a header the probe includes is not on the include path.
    missing = re.search(r"fatal error: ([^:\n]+): No such file or directory", run.stderr)
    if missing and missing.group(1) not in wanted:
        missing = None
    if expect == "fails":
        ok = run.returncode != 0 and missing is not None
        print("%s with the flags of %s: %s" % (probe, from_source, missing.group(0) if missing else
                                                "compiled" if run.returncode == 0 else run.stderr.strip()[:400]))
    else:
        ok = run.returncode == 0
        print("%s with the flags of %s: %s" % (probe, from_source, "compiled" if ok else run.stderr.strip()[:400]))
    return 0 if ok else 1


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "includes":
        return check_includes(sys.argv[2])
    if len(sys.argv) == 6 and sys.argv[1] == "compile":
        return check_compile(*sys.argv[2:])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
