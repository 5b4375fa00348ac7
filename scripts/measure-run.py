#!/usr/bin/env python3
"""Runs the saver on a virtual 60 Hz display (Xvfb: no GPU), full screen (run
mode, `korvane /s`) and as an XScreenSaver hack on the root window (`korvane
--root`), through both renderers (KORVANE_RENDERER: shared memory, and OpenGL,
which here is drawn by the processor, llvmpipe: for correctness only), and full
screen on a headless sway without an X server (wayland: wl_shm buffers, the
compositor's renderer the processor's too), on screens of four sizes, beside two kinds of reference measured in the same run:

- the floor on each screen (bench_x11_floor): a process that writes the shown
  pixels once per frame at 60 frames a second into memory shared with the X
  server, which copies them; what showing those pixels costs at the least;
- the stock hacks of Debian's xscreensaver-data on the root window, on one
  screen (MEASURE_PEER_SCREEN).

It prints a table: the CPU time of the saver and of the display server (the X
server, or the compositor) from the first
frame on (for the others, from a second after their start), as a share of one
core, their sum, and both in floors (the floor process's and its X server's
share together); the saver's peak resident memory; and how long after start the
first frame was shown beyond the 103 vertical blanks that the set-up's fades
take by design, the median of MEASURE_STARTS (default 5) starts on the case's
display server.

MEASURE_SECONDS (default 10) per case, MEASURE_MODES (default "run hack wayland",
without wayland when sway is not installed),
MEASURE_RENDERERS (default "software accelerated"), MEASURE_SCREENS (default
"640x480 1280x1024 1920x1080 2560x1440"), MEASURE_PEERS (default the eight
below; empty for none), MEASURE_PEER_SCREEN (default 1920x1080), BENCH_BUILD
the build folder (default build/, which it builds when a program is not there).
"""
import os
import re
import shutil
import statistics
import subprocess
import time
from collections import namedtuple

import harness

ARGUMENTS = {"run": ["/s"], "hack": ["--root"], "wayland": ["/s"]}
STOCK_HACKS = "/usr/libexec/xscreensaver"
PEERS = "deco swirl shadebobs galaxy ripples metaballs binaryhorizon cwaves"
FADES_MS = 103 * 1000 / 60
# The first frame is the median of this many starts on the case's display
# server: a single start's moves by tens of milliseconds with the machine.
STARTS = int(os.environ.get("MEASURE_STARTS") or "5")
# A process that reports no first frame is measured from this long after its start.
SETTLE_SECONDS = 1.0
# The targets, on the software path: the saver's CPU at most one floor, the
# saver's and the X server's together at most two; its peak memory; and on
# both renderers the first frame beyond the fades.
SAVER_FLOORS = 1.0
SUM_FLOORS = 2.0
PEAK_MB = 25
FIRST_FRAME_MS = 50
FIRST_FRAME = re.compile(r"^korvane: first frame shown at ([0-9]+) ms$", re.MULTILINE)

# What was measured: kind is run, hack, floor or peer (name the hack's); CPU in
# clock ticks over seconds of wall time; memory in kB; the first frame in ms
# after the start, one for each start, empty where none is reported.
Case = namedtuple("Case", "kind name renderer screen ticks x_ticks seconds peak_kb first_ms")


def main():
    os.chdir(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    build = os.environ.get("BENCH_BUILD") or "build"
    program, floor = f"{build}/app/korvane", f"{build}/bench/bench_x11_floor"
    if not (os.access(program, os.X_OK) and os.access(floor, os.X_OK)):
        if build != "build":
            raise harness.Failure(f"build first: {program} or {floor} is missing")
        subprocess.run(["scripts/build.sh"], check=True)
    seconds = float(os.environ.get("MEASURE_SECONDS") or "10")
    modes = (os.environ.get("MEASURE_MODES") or ("run hack wayland" if shutil.which("sway") else "run hack")).split()
    renderers = (os.environ.get("MEASURE_RENDERERS") or "software accelerated").split()
    screens = (os.environ.get("MEASURE_SCREENS") or "640x480 1280x1024 1920x1080 2560x1440").split()
    peers = os.environ.get("MEASURE_PEERS", PEERS).split()
    peer_screen = os.environ.get("MEASURE_PEER_SCREEN") or "1920x1080"
    for mode in modes:
        if mode not in ARGUMENTS:
            raise harness.Failure(f"{mode}: the modes are run, hack and wayland")
    cases = []
    with harness.Session() as session:
        for screen in screens:
            cases.append(measure(session, "floor", "", "", screen, [floor], seconds))
            for mode in modes:
                # Wayland has one way: buffers shared with the compositor.
                for renderer in (["software"] if mode == "wayland" else renderers):
                    cases.append(measure(session, mode, "", renderer, screen, [program, *ARGUMENTS[mode]], seconds))
        if peers and peer_screen not in screens:
            cases.append(measure(session, "floor", "", "", peer_screen, [floor], seconds))
        for peer in peers:
            cases.append(measure(session, "peer", peer, "", peer_screen, [f"{STOCK_HACKS}/{peer}", "-root"], seconds))
    print_table(cases, seconds)


def measure(session, kind, name, renderer, screen, command, seconds):
    what = f"{name or kind} {renderer} {screen}"
    log_path = session.path("program.log")
    # A registry of its own, so the stored speed of the user does not count;
    # OpenGL's shader cache in the session's folder, not the user's.
    environment = dict(os.environ, KORVANE_REGISTRY=session.path("registry.reg"), KORVANE_REPORT_FIRST_FRAME="1",
                       KORVANE_RENDERER=renderer, XDG_CACHE_HOME=session.path("cache"))
    if kind == "wayland":
        server = harness.Sway(session, screen)
        environment.pop("DISPLAY", None)
        environment.update(server.environment)
    else:
        server = harness.Xvfb(session, screen)
        environment["DISPLAY"] = server.display
    reports = kind in ARGUMENTS
    first_ms = []
    # Earlier starts on the same server, each ended once its first frame is out.
    for _ in range(STARTS - 1 if reports else 0):
        process, shown_ms = start(session, command, environment, log_path, reports, what, server)
        first_ms.append(shown_ms)
        process.terminate()
        process.wait()
    process, shown_ms = start(session, command, environment, log_path, reports, what, server)
    if reports:
        first_ms.append(shown_ms)
    else:
        time.sleep(SETTLE_SECONDS)

    from_ticks, from_x = harness.cpu_ticks(process.pid), harness.cpu_ticks(server.process.pid)
    from_time = time.monotonic()
    time.sleep(seconds)
    to_ticks, to_x, to_time = harness.cpu_ticks(process.pid), harness.cpu_ticks(server.process.pid), time.monotonic()
    peak_kb = harness.status_kb(process.pid, "VmHWM")
    if None in (from_ticks, from_x, to_ticks, to_x, peak_kb):
        raise harness.Failure(f"{what}: the program or the display server ended while measured:\n"
                              f"{harness.read(log_path)}{harness.read(server.log_path)}")
    process.terminate()
    process.wait()
    server.stop()
    return Case(kind, name, renderer, screen, to_ticks - from_ticks, to_x - from_x, to_time - from_time, peak_kb,
                first_ms)


def start(session, command, environment, log_path, reports, what, server):
    """The program started, and when it reports its first frame, how long after its start it showed
    the first frame beyond the fades."""
    started_ms = time.time_ns() // 1_000_000
    with open(log_path, "w") as log:
        process = session.start(command, env=environment, stdout=subprocess.DEVNULL, stderr=log)
    if not reports:
        return process, None
    shown = harness.wait_until(lambda: FIRST_FRAME.search(harness.read(log_path)), while_running=process)
    if not shown:
        raise harness.Failure(f"{what}: no frame shown:\n{harness.read(log_path)}{harness.read(server.log_path)}")
    return process, int(shown.group(1)) - started_ms - FADES_MS


def share(ticks, case):
    return 100 * ticks / harness.CLOCK_TICKS / case.seconds


def print_table(cases, seconds):
    def met(ok):
        return "yes" if ok else "**no**"

    floors = {case.screen: share(case.ticks + case.x_ticks, case) for case in cases if case.kind == "floor"}
    print(f"Xvfb and a headless sway at 60 Hz, {seconds:g} s per case; CPU as a share of one core; a floor is the")
    print("floor process's and its X server's share together, on the same screen")
    print()
    print(f"| program | renderer | screen | its CPU | display server CPU | sum | its CPU in floors (<= {SAVER_FLOORS:g}) "
          f"| sum in floors (<= {SUM_FLOORS:g}) | peak memory (< {PEAK_MB} MB) "
          f"| first frame beyond the fades, median of {STARTS} starts (<= {FIRST_FRAME_MS} ms; least to most) |")
    print("|---|---|---|---:|---:|---:|---:|---:|---:|---:|")
    for case in cases:
        own, x = share(case.ticks, case), share(case.x_ticks, case)
        software = case.renderer == "software"
        if case.kind == "floor":
            program, renderer = "floor: the shown pixels written once a frame", ""
        elif case.kind == "peer":
            program, renderer = case.name, ""
        else:
            program = f"korvane {case.kind}"
            renderer = "shared memory" if software else "OpenGL: llvmpipe, for correctness only"
            if case.kind == "wayland":
                program, renderer = "korvane run on Wayland", "wl_shm buffers"
        floor = floors.get(case.screen)
        in_floors = sum_in_floors = ""
        if floor and case.kind != "floor":
            in_floors = f"{own / floor:.2f}" + (f" ({met(own <= SAVER_FLOORS * floor)})" if software else "")
            sum_in_floors = f"{(own + x) / floor:.2f}" + (f" ({met(own + x <= SUM_FLOORS * floor)})"
                                                          if software else "")
        peak = case.peak_kb / 1024
        peak_text = f"{peak:.1f} MB" + (f" ({met(peak < PEAK_MB)})" if software else "")
        first = ""
        if case.first_ms:
            median = statistics.median(case.first_ms)
            first = (f"{median:.0f} ms ({met(median <= FIRST_FRAME_MS)}; "
                     f"{min(case.first_ms):.0f} to {max(case.first_ms):.0f})")
        print(f"| {program} | {renderer} | {case.screen.replace('x', ' x ')} | {own:.1f} % | {x:.1f} % "
              f"| {own + x:.1f} % | {in_floors} | {sum_in_floors} | {peak_text} | {first} |")


if __name__ == "__main__":
    harness.run(main)
