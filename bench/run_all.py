#!/usr/bin/env python3
"""Runs every benchmark of an optimised build and writes one JSON report.

    bench/run_all.py BUILD_DIR [--out FILE] [--repetitions N] [--rounds N]

Every Google Benchmark program of BUILD_DIR/bin (bench_* and platform_core_bench) runs with
--benchmark_repetitions=N; the whole scripted run (bench/app/scripted_run.py) runs once with
--rounds rounds; the whole-process start-up (bench/startup/startup_bench.py) runs headless and, when
Xvfb is installed, in a window. The report holds, for each benchmark, the min and median over the repetitions of
its time (real and processor, in its own unit) and of each counter; where a benchmark measures a
floor in the same run, its counters `ratio` (ours / floor, processor time) and `wall_ratio` are
among them, and `floor_ratio` repeats the median ratio at the top level; the medians of further
floors' ratios (`page_ratio`, `engine_ratio`: the page alone, the layout engine alone on the same
markup) are repeated in `other_floor_ratios`, by floor. Benchmarks are not part of
the test suite: run this by hand, on a machine as quiet as you can get.
"""
import argparse
import glob
import json
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def run_google_benchmark(binary, repetitions):
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=%d" % repetitions],
                         check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        runs.setdefault(b["run_name"], []).append(b)
    figures = {}
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "family_index",
            "per_family_instance_index", "time_unit", "iterations", "aggregate_name", "label"}
    for name, reps in runs.items():
        entry = {"time_unit": reps[0].get("time_unit", "ns"), "repetitions": len(reps)}
        for key in reps[0]:
            if key in skip or not isinstance(reps[0][key], (int, float)):
                continue
            values = [r[key] for r in reps if isinstance(r.get(key), (int, float))]
            entry[key] = {"min": min(values), "median": statistics.median(values)}
        if "ratio" in entry:
            entry["floor_ratio"] = entry["ratio"]["median"]
        # Benchmarks with more than one floor (the page alone, the layout engine alone) report a
        # ratio for each: NAME_ratio against NAME_floor.
        others = {key[:-len("_ratio")]: entry[key]["median"] for key in entry
                  if key.endswith("_ratio") and key != "wall_ratio" and isinstance(entry[key], dict)}
        if others:
            entry["other_floor_ratios"] = others
        figures[name] = entry
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="an optimised build folder (RelWithDebInfo or Release)")
    parser.add_argument("--out", default="bench-report.json")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--rounds", type=int, default=20)
    args = parser.parse_args()

    bindir = os.path.join(args.build, "bin")
    programs = sorted(glob.glob(os.path.join(bindir, "bench_*")) + glob.glob(os.path.join(bindir, "*_bench")))
    if not programs:
        sys.exit("run_all: no benchmark programs in %s (build the optimised tree first)" % bindir)
    report = {"benchmarks": {}, "scripted_run": None, "startup": None}
    for program in programs:
        name = os.path.basename(program)
        print("running %s" % name, file=sys.stderr)
        report["benchmarks"][name] = run_google_benchmark(program, args.repetitions)
    print("running the scripted run", file=sys.stderr)
    scripted = subprocess.run([sys.executable, os.path.join(HERE, "app", "scripted_run.py"), bindir,
                               "--rounds", str(args.rounds)], check=True, stdout=subprocess.PIPE, text=True)
    report["scripted_run"] = json.loads(scripted.stdout)
    # Whole-process start-up to the first frame, headless and in an SDL window under Xvfb.
    report["startup"] = {}
    for mode, flags in (("headless", []), ("window", ["--window"])):
        if mode == "window" and not shutil.which("Xvfb"):
            print("no Xvfb: the windowed start-up is left out", file=sys.stderr)
            continue
        print("running the %s start-up" % mode, file=sys.stderr)
        startup = subprocess.run([sys.executable, os.path.join(HERE, "startup", "startup_bench.py"), bindir] + flags,
                                 check=True, stdout=subprocess.PIPE, text=True)
        report["startup"][mode] = json.loads(startup.stdout)
    with open(args.out, "w") as f:
        json.dump(report, f, indent=2)
        f.write("\n")
    print("report written to %s" % args.out, file=sys.stderr)


if __name__ == "__main__":
    main()
