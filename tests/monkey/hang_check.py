#!/usr/bin/env python3
"""The monkey's hang check, against a stand-in for the program that speaks the script protocol.

Cases:
  starved  the stand-in stops answering once, in the monkey's first run only (as a program kept
           from answering by something outside it would): the replay that confirms the hang
           answers, so the hang is reported as unconfirmed, counted apart, not reduced, and the
           run passes; the confirming replay runs at normal priority though the monkey runs niced
  real     the stand-in stops answering at the same point of every run: the hang is confirmed,
           counted, reduced to a kept script, and the run fails
  slow     the stand-in answers, but before its first answer it is starved for far longer than
           the time limit: it moves to one processor beside a busy process there and, in the idle
           scheduling class, needs a little processor time; the time it waits for the processor
           does not count, so there is no hang, confirmed or not
"""
import argparse
import os
import stat
import subprocess
import sys
import tempfile
import time

# Answers every "dump" with one button to tap, until the given dump of a run, where it stops
# answering; logs each start with its niceness.
STAND_IN = r'''#!/usr/bin/env python3
import json, os, sys, time
log = os.environ["HANG_CHECK_LOG"]
with open(log, "a") as f:
    f.write("start %d\n" % os.getpriority(os.PRIO_PROCESS, 0))
with open(log) as f:
    starts = f.read().count("start")
mode = os.environ["HANG_CHECK_MODE"]
hangs = mode == "real" or (mode == "starved" and starts == 1)
dumps = 0
button = {"handle": 1, "parent": 0, "class": "BUTTON", "text": "OK", "visible": True, "enabled": True,
          "rect": [0, 0, 240, 320]}
for line in sys.stdin:
    line = line.strip()
    if line == "quit":
        break
    if line == "dump":
        dumps += 1
        if mode == "slow" and dumps == 1:
            os.sched_setaffinity(0, {int(os.environ["HANG_CHECK_CPU"])})
            os.sched_setscheduler(0, os.SCHED_IDLE, os.sched_param(0))
            began = time.process_time()
            while time.process_time() - began < 0.015:
                pass
            os.sched_setscheduler(0, os.SCHED_OTHER, os.sched_param(0))
        if hangs and dumps == 3:
            time.sleep(3600)
        print(json.dumps({"windows": [button], "focus": 0}), flush=True)
'''

failures = []


def check(ok, what):
    print("ok: " + what.splitlines()[0] if ok else "FAILED: " + what)
    if not ok:
        failures.append(what)


def run_monkey(args, work, mode, env_extra=None):
    build = os.path.join(work, mode, "build")
    os.makedirs(os.path.join(build, "bin"))
    program = os.path.join(build, "bin", "quellix")
    with open(program, "w") as f:
        f.write(STAND_IN)
    os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)
    content = os.path.join(work, mode, "content")
    os.makedirs(content)
    log = os.path.join(work, mode, "starts.log")
    keep = os.path.join(work, mode, "kept.txt")
    env = dict(os.environ, HANG_CHECK_LOG=log, HANG_CHECK_MODE=mode, **(env_extra or {}))
    # Five seconds for an answer: the stand-in needs a small part of one. On a loaded machine, or
    # under a niced test suite, its start can take longer in wall-clock time, but the monkey does
    # not count the time it waits for a processor.
    p = subprocess.run([sys.executable, args.monkey, "25", "7", "--every", "5", "--no-build", "--build", build,
                        "--content", content, "--hang-seconds", "5", "--keep", keep],
                       capture_output=True, text=True, env=env, timeout=280, preexec_fn=lambda: os.nice(1))
    with open(log) as f:
        nices = [int(line.split()[1]) for line in f if line.startswith("start")]
    return p, nices, keep


def monkey_niceness():
    """The niceness the monkey runs at: one above this script's, which may itself run niced."""
    return min(os.getpriority(os.PRIO_PROCESS, 0) + 1, 19)


def may_lower_niceness():
    p = subprocess.run([sys.executable, "-c", "import os; os.setpriority(os.PRIO_PROCESS, 0, 0)"],
                       preexec_fn=lambda: os.nice(1), capture_output=True)
    return p.returncode == 0


def case_starved(args, work):
    p, nices, keep = run_monkey(args, work, "starved")
    out = p.stdout
    check(p.returncode == 0, "an unconfirmed hang does not fail the run (status %d)\n%s%s" % (p.returncode, out, p.stderr))
    check("unconfirmed hang after 10 events of start 1" in out, "the unconfirmed hang is reported:\n" + out)
    check("0 hangs (and 1 unconfirmed)" in out, "and counted apart:\n" + out)
    check("25 events" in out and not os.path.exists(keep) and "reduced to" not in out,
          "the monkey goes on to its 25 events and reduces nothing:\n" + out)
    own = monkey_niceness()
    check(len(nices) >= 3 and nices[0] == own and nices[2] == own,
          "the monkey's own runs keep its niceness (%d): %s" % (own, nices))
    if may_lower_niceness():
        check(len(nices) >= 2 and nices[1] == 0, "the confirming replay runs at normal priority: %s" % nices)


def case_real(args, work):
    p, nices, keep = run_monkey(args, work, "real")
    out = p.stdout
    check(p.returncode == 1, "a confirmed hang fails the run (status %d)\n%s%s" % (p.returncode, out, p.stderr))
    check("1 hangs (and 0 unconfirmed)" in out and "FAILED: hang" in out, "the hang is confirmed:\n" + out)
    check(os.path.exists(keep), "and reduced to a kept script:\n" + out)
    if os.path.exists(keep):
        with open(keep) as f:
            lines = [line for line in f.read().splitlines() if line and not line.startswith("#")]
        check(lines == ["dump", "dump"], "the kept script is the two dumps before the one that hung: %s" % lines)


def case_slow(args, work):
    cpu = max(os.sched_getaffinity(0))
    busy = subprocess.Popen([sys.executable, "-c", "import os\nos.sched_setaffinity(0, {%d})\nwhile True: pass" % cpu])
    try:
        began = time.monotonic()
        p, nices, keep = run_monkey(args, work, "slow", {"HANG_CHECK_CPU": str(cpu)})
        took = time.monotonic() - began
    finally:
        busy.kill()
        busy.wait()
    out = p.stdout
    check(p.returncode == 0, "a starved program that answers passes (status %d)\n%s%s" % (p.returncode, out, p.stderr))
    check("0 hangs (and 0 unconfirmed)" in out and "25 events, 1 starts" in out,
          "no hang, confirmed or not, in one start (%.0f s in all, the limit 5 s):\n%s" % (took, out))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--monkey", required=True)
    ap.add_argument("case", choices=["starved", "real", "slow"])
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="qlx-hang-check-") as work:
        {"starved": case_starved, "real": case_real, "slow": case_slow}[args.case](args, work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
