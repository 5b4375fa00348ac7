#!/usr/bin/env python3
"""Runs the saver on a virtual 60 Hz display (Xvfb: no GPU, so all drawing is
the processor's), full screen (run mode, `korvane /s`) and as an XScreenSaver
hack on the root window (`korvane --root`), and full screen on a headless sway
without an X server (wayland, the processor's renderer too), on screens of three
sizes, and prints a table: the CPU time of the saver and of the display server
(the X server or the compositor) from the first frame on, as a share of one core; the saver's peak resident memory; and how
long after start the first frame was shown beyond the 103 vertical blanks that
the set-up's fades take by design.

MEASURE_SECONDS (default 10) per case, MEASURE_MODES (default "run hack wayland",
without wayland when sway is not installed),
MEASURE_SCREENS (default "640x480 1280x1024 1920x1080"), BENCH_BUILD the build
folder (default build/, which it builds when the program is not there).
"""
import os
import re
import shutil
import subprocess
import time
from collections import namedtuple

import harness

ARGUMENTS = {"run": ["/s"], "hack": ["--root"], "wayland": ["/s"]}
FADES_MS = 103 * 1000 / 60
# The targets: the saver's share of one core on the smallest and the largest screen.
SAVER_TARGETS = {("run", "640x480"): 2.0, ("run", "1920x1080"): 3.0, ("hack", "1920x1080"): 4.0}
# On Wayland: no more than X11's run mode on the same screen in the same run.
SAME_AS_RUN = "wayland"
FIRST_FRAME = re.compile(r"^korvane: first frame shown at ([0-9]+) ms$", re.MULTILINE)

# CPU in clock ticks over seconds of wall time; memory in kB; the start and the
# first frame in ms since the epoch, the clock of the saver's report.
Case = namedtuple("Case", "mode screen ticks x_ticks seconds peak_kb started_ms shown_ms")


def main():
    os.chdir(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    build = os.environ.get("BENCH_BUILD") or "build"
    program = f"{build}/app/korvane"
    if not os.access(program, os.X_OK):
        if build != "build":
            raise harness.Failure(f"build first: {program} is missing")
        subprocess.run(["scripts/build.sh"], check=True)
    seconds = os.environ.get("MEASURE_SECONDS") or "10"
    modes = (os.environ.get("MEASURE_MODES") or ("run hack wayland" if shutil.which("sway") else "run hack")).split()
    screens = (os.environ.get("MEASURE_SCREENS") or "640x480 1280x1024 1920x1080").split()
    with harness.Session() as session:
        cases = [measure(session, program, mode, screen, float(seconds)) for mode in modes for screen in screens]
    print_table(cases, seconds)


def measure(session, program, mode, screen, seconds):
    if mode not in ARGUMENTS:
        raise harness.Failure(f"{mode}: the modes are run, hack and wayland")
    # A registry of its own, so the stored speed of the user does not count.
    environment = dict(os.environ, KORVANE_REGISTRY=session.path("registry.reg"), KORVANE_REPORT_FIRST_FRAME="1")
    if mode == "wayland":
        server = harness.Sway(session, screen)
        environment.pop("DISPLAY", None)
        environment.update(server.environment)
    else:
        server = harness.Xvfb(session, screen)
        environment["DISPLAY"] = server.display
    log_path = session.path("korvane.log")
    started_ms = time.time_ns() // 1_000_000
    with open(log_path, "w") as log:
        saver = session.start([program, *ARGUMENTS[mode]], env=environment, stderr=log)
    shown = harness.wait_until(lambda: FIRST_FRAME.search(harness.read(log_path)), while_running=saver)
    if not shown:
        raise harness.Failure(f"{mode} {screen}: no frame shown:\n"
                              f"{harness.read(log_path)}{harness.read(server.log_path)}")

    from_ticks, from_x, from_time = harness.cpu_ticks(saver.pid), harness.cpu_ticks(server.process.pid), time.monotonic()
    time.sleep(seconds)
    to_ticks, to_x, to_time = harness.cpu_ticks(saver.pid), harness.cpu_ticks(server.process.pid), time.monotonic()
    peak_kb = harness.status_kb(saver.pid, "VmHWM")
    if None in (from_ticks, from_x, to_ticks, to_x, peak_kb):
        raise harness.Failure(f"{mode} {screen}: the saver or the display server ended while measured:\n"
                              f"{harness.read(log_path)}{harness.read(server.log_path)}")
    saver.terminate()
    saver.wait()
    server.stop()
    return Case(mode, screen, to_ticks - from_ticks, to_x - from_x, to_time - from_time, peak_kb, started_ms,
                int(shown.group(1)))


def print_table(cases, seconds):
    def met(ok):
        return "yes" if ok else "**no**"

    print(f"Xvfb and a headless sway at 60 Hz, {seconds} s per case from the first frame on; "
          "CPU as a share of one core")
    print()
    print("| mode | screen | saver CPU | target | display server CPU | peak memory (< 40 MB) "
          "| first frame beyond the fades (< 100 ms) |")
    print("|---|---|---:|---|---:|---:|---:|")
    def share_of(case):
        return 100 * case.ticks / harness.CLOCK_TICKS / case.seconds

    run_shares = {case.screen: share_of(case) for case in cases if case.mode == "run"}
    for case in cases:
        share = share_of(case)
        x_share = 100 * case.x_ticks / harness.CLOCK_TICKS / case.seconds
        peak = case.peak_kb / 1024
        first = case.shown_ms - case.started_ms - FADES_MS
        target = SAVER_TARGETS.get((case.mode, case.screen))
        target_text = f"<= {target:.0f} % ({met(share <= target)})" if target else ""
        if case.mode == SAME_AS_RUN and case.screen in run_shares:
            run_share = run_shares[case.screen]
            target_text = f"<= run's {run_share:.1f} % ({met(share <= run_share)})"
        print(f"| {case.mode} | {case.screen.replace('x', ' x ')} | {share:.1f} % | {target_text} | {x_share:.1f} % "
              f"| {peak:.1f} MB ({met(peak < 40)}) | {first:.0f} ms ({met(first < 100)}) |")


if __name__ == "__main__":
    harness.run(main)
