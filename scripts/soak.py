#!/usr/bin/env python3
"""A long run, not part of the tests: korvane-sim for FRAMES frame steps
(default 1,000,000) at each stored speed, under AddressSanitizer, with random
input that never ends the saver (the two speed keys, a few mouse moves after
each tick). Prints frames per second and the resident memory after 10,000
frames and near the end; the two must match. Speeds run side by side.
It builds korvane-sim of the sanitize preset (build-sanitize/); SANITIZE=
(empty) takes the default preset's (build/), without sanitizers, to tell
their own memory from the program's; SPEEDS (default "0 1 2 3 4 5") the speeds.

    scripts/soak.sh [FRAMES]
"""
import glob
import os
import random
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import harness

REGISTRY = ('Windows Registry Editor Version 5.00\r\n\r\n'
            '[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"Speed"=dword:%08x\r\n')


def main():
    os.chdir(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    frames = int(sys.argv[1] if len(sys.argv) > 1 and sys.argv[1] else 1000000)
    speeds = [int(speed) for speed in (os.environ.get("SPEEDS") or "0 1 2 3 4 5").split()]
    sanitize = os.environ.get("SANITIZE", "address,undefined")
    if sanitize not in ("address,undefined", ""):
        sys.exit("soak: SANITIZE is address,undefined (the default) or empty")
    preset, build = ("sanitize", "build-sanitize") if sanitize else ("default", "build")
    sim = build_sim(preset, build)

    for old in glob.glob(f"{build}/speed-*.txt"):
        os.remove(old)
    # The session ends first, and with it any run still going, so that the pool's threads can end.
    with ThreadPoolExecutor(max_workers=len(speeds) or 1) as pool, harness.Session() as session:
        held = list(pool.map(lambda speed: soak_one(session, sim, speed, frames, f"{build}/speed-{speed}.txt"),
                             speeds))
    for path in sorted(glob.glob(f"{build}/speed-*.txt")):
        print(harness.read(path), end="")
    sys.exit(0 if all(held) else 1)


def build_sim(preset, build):
    os.makedirs(build, exist_ok=True)
    configure_log = f"{build}/configure.log"
    if not run_logged(["cmake", "--preset", preset], configure_log):
        sys.stdout.write(harness.read(configure_log))
        sys.exit(1)
    build_log = f"{build}/build.log"
    if not run_logged(["cmake", "--build", "--preset", preset, "--target", "korvane-sim"], build_log):
        print(harness.tail(build_log, 40))
        sys.exit(1)
    return f"{build}/app/korvane-sim"


def run_logged(command, log_path):
    """Runs the command with its output into the log; True when it succeeded."""
    with open(log_path, "w") as log:
        return subprocess.run(command, stdout=log, stderr=subprocess.STDOUT).returncode == 0


def events(frames, seed):
    """One tick every 1,000 frames; between two ticks at most three moves, fewer
    than the six a tick allows, and up to two speed keys."""
    rand = random.Random(seed).random
    out = []
    for start in range(1, frames - 998, 1000):
        out.append(f"{start}:tick")
        for _ in range(int(rand() * 3) + 1):
            out.append(f"{start + 1 + int(rand() * 998)}:move")
        for _ in range(int(rand() * 3)):
            frame = start + 1 + int(rand() * 998)
            out.append(f"{frame}:key:{'-' if rand() < 0.5 else '='}")
    return ",".join(out)


def soak_one(session, sim, speed, frames, result_path):
    """Runs one speed; its line, and what the simulator printed, go to result_path.
    True when it held."""
    work = session.path(f"speed-{speed}")
    os.mkdir(work)
    with open(f"{work}/registry.reg", "w", newline="") as registry:
        registry.write(REGISTRY % speed)
    trace = f"{work}/trace"
    os.mkfifo(trace)
    stderr_path = f"{work}/stderr"
    # A small quarantine, so that ASan's own holding of freed blocks does not read as growth.
    environment = dict(os.environ, KORVANE_REGISTRY=f"{work}/registry.reg",
                       ASAN_OPTIONS="detect_leaks=1 quarantine_size_mb=1")
    with open(result_path, "w") as result:
        start = time.monotonic()
        with open(stderr_path, "w") as err:
            process = session.start([sim, "--frames", str(frames), "--seed", str(1000 + speed), "--events",
                                     events(frames, speed), "--trace", trace], env=environment, stdout=result,
                                    stderr=err)
        lines, early, late, last = follow_trace(trace, process.pid, frames)
        status = harness.shell_status(process.wait())
        seconds = time.monotonic() - start
        verdict = "held"
        if status != 0:
            verdict = f"exit status {status}: {harness.tail(stderr_path, 3)}"
        if lines != frames + 1:
            verdict = f"ended after {lines - 1} frames: {last}"
        if early != late and verdict == "held":
            verdict = "memory grew"
        result.write(f"speed {speed}: {frames} frames in {seconds:.0f} s, {frames / seconds:.0f} frames/s, "
                     f"RSS {early} kB after 10,000 frames, {late} kB at frame {frames - 1000}: {verdict}\n")
    return verdict == "held"


def follow_trace(trace, pid, frames):
    """Reads the trace as it is written; line N+1 comes after frame N. Returns the
    number of lines, the resident kB (or "?") after frame 10,000 and at frame
    FRAMES - 1,000, and the last line without its spaces."""
    early = late = "?"
    lines = 0
    last = b""
    with open(trace, "rb") as written:
        for last in written:
            lines += 1
            if lines == 10001:
                early = resident_kb(pid)
            if lines == frames - 999:
                late = resident_kb(pid)
    return lines, early, late, last.rstrip(b"\n").replace(b" ", b"").decode(errors="replace")


def resident_kb(pid):
    kb = harness.status_kb(pid, "VmRSS")
    return "?" if kb is None else str(kb)


if __name__ == "__main__":
    harness.run(main)
