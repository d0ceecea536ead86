#!/usr/bin/env python3
"""Fails when a program that must run without the GUI links a GUI library.

usage: check_links.py PROGRAM...
Each PROGRAM's shared libraries (ldd) must name none of cairo, pango, SDL, litehtml or gumbo.
"""
import re
import subprocess
import sys

GUI = re.compile(r"lib(cairo|pango|SDL|litehtml|gumbo)", re.I)


def main():
    if len(sys.argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    bad = 0
    for program in sys.argv[1:]:
        out = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
        names = [line.split()[0] for line in out.splitlines() if line.strip()]
        gui = [n for n in names if GUI.search(n)]
        for n in gui:
            print("%s links %s" % (program, n))
        bad += len(gui)
        print("%s: %d shared libraries, %d of the GUI" % (program, len(names), len(gui)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
