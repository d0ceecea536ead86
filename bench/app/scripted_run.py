#!/usr/bin/env python3
"""A whole scripted run through the real program, timed command by command.

Runs `quellix --headless --content DIR --script -` on synthetic content of full size (made by
`qlxpack synth` in a folder on a real disk, removed at the end) and drives it as a user would, for
a number of rounds: tap the Lookup box of the Test Name list, clear it, type a two-letter prefix,
open the first test, page through five of its sections with the section list, go Home.

Each command is sent on its own, followed by `dump`, whose answer on standard output says that
the command and every message it produced (paints included) were handled. Figures per command:
- cpu: processor time of the program's threads (from /proc/PID/task/*/schedstat), the dump's own
  cost taken off (its median over the run, measured by dumps sent alone);
- wall: from sending the command to the dump's answer, with the dump's median wall time taken off.
After each answer the program is let go idle (it then flushes its state files) before the next
command is sent, so each command is timed as a user meets it.

Output: one JSON object on standard output (or --out FILE): per kind of command (type, open,
section list, section, home, ...) its count and min/median of cpu_ms and wall_ms, and the whole
run's totals.
"""
import argparse
import glob
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# Device-screen points of the controls the run taps, as the program lays them out.
START_ENTER = (155, 286)      # "Enter Product" of the start-up dialog
TEST_NAME_TAB = (122, 58)
LOOKUP_BOX = (135, 286)
FIRST_ROW = (40, 81)          # first row of the list, with the input panel up
SECTION_ARROW = (229, 78)     # opens the monograph's section list
SECTION_ROW_TOP, SECTION_ROW_HEIGHT = 90, 13
HOME = (38, 308)
SECTIONS = (1, 2, 5, 8, 11)   # rows of the section list paged through
PREFIXES = ["gl", "br", "ca", "de", "he", "ka", "mo", "pr", "su", "th",
            "al", "co", "fe", "li", "ne", "ph", "ra", "so", "tr", "ur"]


def tap(point):
    return "tap %d %d" % point


def commands(rounds):
    """(kind, command) pairs of the whole run."""
    out = [("start", tap(START_ENTER)), ("tab", tap(TEST_NAME_TAB))]
    for r in range(rounds):
        out.append(("lookup box", tap(LOOKUP_BOX)))
        out += [("backspace", "key Backspace")] * 3
        out.append(("type", "type " + PREFIXES[r % len(PREFIXES)]))
        out.append(("open", tap(FIRST_ROW)))
        for row in SECTIONS:
            out.append(("section list", tap(SECTION_ARROW)))
            out.append(("section", tap((60, SECTION_ROW_TOP + SECTION_ROW_HEIGHT * row + SECTION_ROW_HEIGHT // 2))))
        out.append(("home", tap(HOME)))
    return out


class Program:
    def __init__(self, binary, content):
        self.proc = subprocess.Popen([binary, "--headless", "--content", content, "--script", "-"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.pid = self.proc.pid

    def cpu_ns(self):
        total = 0
        for path in glob.glob("/proc/%d/task/*/schedstat" % self.pid):
            try:
                with open(path) as f:
                    total += int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass  # a thread that just ended
        return total

    def waiting_for_input(self):
        try:
            with open("/proc/%d/wchan" % self.pid) as f:
                wchan = f.read()
            with open("/proc/%d/stat" % self.pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return True
        return state == "S" and "poll" in wchan

    def settle(self):
        """Waits until the program waits for input (its idle work done)."""
        deadline = time.monotonic() + 2.0
        while not self.waiting_for_input() and time.monotonic() < deadline:
            time.sleep(0.0005)

    def run(self, command):
        """Sends a command and a dump; returns (cpu seconds, wall seconds) until the dump's answer."""
        self.settle()
        cpu0, wall0 = self.cpu_ns(), time.perf_counter()
        self.proc.stdin.write((command + "\ndump\n" if command else "dump\n").encode())
        line = self.proc.stdout.readline()
        wall = time.perf_counter() - wall0
        if not line:
            raise SystemExit("scripted_run: the program ended early (status %s)" % self.proc.wait())
        return (self.cpu_ns() - cpu0) * 1e-9, wall

    def close(self):
        self.proc.stdin.write(b"quit\n")
        self.proc.stdin.close()
        self.proc.wait(timeout=30)


def summary(values):
    return {"min": min(values), "median": statistics.median(values)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("bindir", help="folder of the built quellix and qlxpack (an optimised build)")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--out", help="write the JSON report here instead of standard output")
    args = parser.parse_args()

    root = os.environ.get("TMPDIR") or ("/var/tmp" if os.access("/var/tmp", os.W_OK) else "/tmp")
    folder = tempfile.mkdtemp(prefix="bench_scripted_run_", dir=root)
    try:
        content = os.path.join(folder, "content")
        subprocess.run([os.path.join(args.bindir, "qlxpack"), "synth", content], check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(content, "Dispref.001"), "w") as f:
            f.write("2")  # no disclaimer
        program = Program(os.path.join(args.bindir, "quellix"), content)
        try:
            timed = [(kind, program.run(command)) for kind, command in commands(args.rounds)]
            dumps = [program.run(None) for _ in range(20)]
        finally:
            program.close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    dump_cpu = statistics.median(c for c, _ in dumps)
    dump_wall = statistics.median(w for _, w in dumps)
    kinds = {}
    for kind, (cpu, wall) in timed:
        entry = kinds.setdefault(kind, {"cpu_ms": [], "wall_ms": []})
        entry["cpu_ms"].append(max(0.0, cpu - dump_cpu) * 1e3)
        entry["wall_ms"].append(max(0.0, wall - dump_wall) * 1e3)
    report = {
        "rounds": args.rounds,
        "dump_alone": {"cpu_ms": dump_cpu * 1e3, "wall_ms": dump_wall * 1e3},
        "commands": {k: {"count": len(v["cpu_ms"]), "cpu_ms": summary(v["cpu_ms"]), "wall_ms": summary(v["wall_ms"])}
                     for k, v in kinds.items()},
        "total": {"cpu_ms": sum(sum(v["cpu_ms"]) for v in kinds.values()),
                  "wall_ms": sum(sum(v["wall_ms"]) for v in kinds.values())},
    }
    text = json.dumps(report, indent=2)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text + "\n")
    else:
        print(text)


if __name__ == "__main__":
    main()
