#!/usr/bin/env python3
"""Start-up to the first frame, whole processes, against the floor of a minimal program.

    bench/startup/startup_bench.py BINDIR [--runs N] [--window] [--out FILE]

Runs `quellix --content DIR --script FILE` and `qlx_startup_floor --script FILE` alternately, N
times each; the script holds only `quit`, which the program takes once its first frame is
presented and it waits for input (quellix: its start-up dialog, over the main window with the
Main Index filled; the floor: one window with one line of text). Content is synthetic, of full size
(`qlxpack synth`, made once in a folder on a real disk and removed at the end).

Headless by default. With --window both run in an SDL window on an X server of their own: Xvfb,
started on a free display number (it picks one with -displayfd) and ended at the end.

Figures, from each run's resource usage as its parent sees it (every thread of the process) and
from the wall clock around it: min and median of cpu_ms and wall_ms for each, and the ratios of the
medians (ours / floor). Output: one JSON object on standard output (or --out FILE).
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb():
    """Starts Xvfb on a display number it picks; returns (process, ':N')."""
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as f:
        while not number.endswith(b"\n"):
            chunk = f.read(1)
            if not chunk:
                proc.kill()
                proc.wait()
                raise SystemExit("startup_bench: Xvfb did not start")
            number += chunk
    return proc, ":" + number.decode().strip()


def timed_run(argv, env):
    """Runs a program to its end; returns (cpu seconds, wall seconds)."""
    wall0 = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - wall0
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit("startup_bench: %s ended with status %d" % (argv[0], proc.returncode))
    return usage.ru_utime + usage.ru_stime, wall


def summary(values):
    return {"min": min(values), "median": statistics.median(values)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("bindir", help="folder of the built quellix, qlxpack and qlx_startup_floor (an optimised build)")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--window", action="store_true", help="an SDL window under Xvfb instead of headless")
    parser.add_argument("--out", help="write the JSON report here instead of standard output")
    args = parser.parse_args()

    root = os.environ.get("TMPDIR") or ("/var/tmp" if os.access("/var/tmp", os.W_OK) else "/tmp")
    folder = tempfile.mkdtemp(prefix="bench_startup_", dir=root)
    xvfb = None
    try:
        content = os.path.join(folder, "content")
        subprocess.run([os.path.join(args.bindir, "qlxpack"), "synth", content], check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(content, "Dispref.001"), "w") as f:
            f.write("2")  # no disclaimer: the start-up dialog is the first frame
        script = os.path.join(folder, "quit.txt")
        with open(script, "w") as f:
            f.write("quit\n")
        env = dict(os.environ)
        mode = []
        if args.window:
            xvfb, display = start_xvfb()
            env["DISPLAY"] = display
            env.pop("WAYLAND_DISPLAY", None)
        else:
            mode = ["--headless"]
        ours_argv = [os.path.join(args.bindir, "quellix")] + mode + ["--content", content, "--script", script]
        floor_argv = [os.path.join(args.bindir, "qlx_startup_floor")] + mode + ["--script", script]
        timed_run(ours_argv, env)  # files into the page cache before timing
        timed_run(floor_argv, env)
        ours, floor = [], []
        for _ in range(args.runs):
            ours.append(timed_run(ours_argv, env))
            floor.append(timed_run(floor_argv, env))
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait(timeout=10)
        shutil.rmtree(folder, ignore_errors=True)

    def figures(runs):
        return {"cpu_ms": summary([c * 1e3 for c, _ in runs]), "wall_ms": summary([w * 1e3 for _, w in runs])}

    report = {"mode": "window (Xvfb)" if args.window else "headless", "runs": args.runs,
              "ours": figures(ours), "floor": figures(floor)}
    report["ratio"] = report["ours"]["cpu_ms"]["median"] / report["floor"]["cpu_ms"]["median"]
    report["wall_ratio"] = report["ours"]["wall_ms"]["median"] / report["floor"]["wall_ms"]["median"]
    text = json.dumps(report, indent=2)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text + "\n")
    else:
        print(text)


if __name__ == "__main__":
    sys.exit(main())
