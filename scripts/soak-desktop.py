#!/usr/bin/env python3
"""An hour of real use under Xvfb at 1920 x 1080, after a build in build/:
  scripts/soak-desktop.sh run    the saver full screen, with a speed key every few
                                 seconds, the focus taken away and given back every
                                 minute and short mouse nudges that must not end it;
                                 at the end a key must end it with status 0
  scripts/soak-desktop.sh hack   the hack under Debian's xscreensaver, which
                                 activates and deactivates it every 30 seconds
Every minute a line: resident memory, CPU share since the last line, open file
descriptors, bells rung, zombies. SOAK_SECONDS (default 3600) sets the length.
"""
import itertools
import os
import shutil
import subprocess
import sys
import time
from subprocess import DEVNULL

import harness

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KORVANE = f"{ROOT}/build/app/korvane"
XPROBE = f"{ROOT}/build/tests/app/linux/xprobe"
HEADER = "%6s %10s %8s %5s %6s %8s %s"
LINE = "%6s %10.1f %8.2f %5s %6s %8s"


def main():
    os.chdir(ROOT)
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if mode not in ("run", "hack"):
        raise harness.Failure("mode: run or hack")
    seconds = os.environ.get("SOAK_SECONDS") or "3600"
    if not (os.access(KORVANE, os.X_OK) and os.access(XPROBE, os.X_OK)):
        print("build first: scripts/build.sh build", file=sys.stderr)
        sys.exit(1)
    with harness.Session() as session:
        # The daemon's user reads the settings there.
        os.chmod(session.work, 0o755)
        desktop = Desktop(session)
        if mode == "run":
            soak_run(session, desktop, int(seconds))
        else:
            soak_hack(session, desktop, int(seconds))
        bells = desktop.bells()
        if bells:
            raise harness.Failure(f"{bells} bells rang")
    print(f"ok: {mode} for {seconds} s")


class Desktop:
    """The display, shared with everything started after it, and the bells rung on it."""

    def __init__(self, session):
        xvfb = harness.Xvfb(session, "1920x1080")
        os.environ["DISPLAY"] = xvfb.display
        os.environ["KORVANE_REGISTRY"] = session.path("registry.reg")
        self.bells_path = session.path("bells")
        with open(self.bells_path, "w") as bells:
            probe = session.start([XPROBE, "bells"], stdout=bells)
        if not harness.wait_until(lambda: "ready" in harness.read(self.bells_path), while_running=probe):
            raise harness.Failure("the bell probe did not start")

    def bells(self):
        return sum(1 for line in harness.read(self.bells_path).splitlines() if "ready" not in line)


def sample(pid):
    """(resident kB, CPU ticks, open descriptors) of the process; None once it is gone."""
    figures = (harness.status_kb(pid, "VmRSS"), harness.cpu_ticks(pid), harness.open_fds(pid))
    return None if None in figures else figures


def print_header(title):
    print(HEADER % ("minute", "rss_MB", "cpu_%", "fds", "bells", "zombies", title))


def report_line(minute, figures, cpu_before, seconds, desktop, zombie_parent):
    """A line of figures, the CPU as a share of one core over the last seconds."""
    rss_kb, cpu, fds = figures
    return LINE % (minute, rss_kb / 1024, (cpu - cpu_before) * 100 / harness.CLOCK_TICKS / seconds, fds,
                   desktop.bells(), harness.zombie_children(zombie_parent))


def visible_window(name):
    """The id of the first shown window of that exact name, or None."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"], stdout=subprocess.PIPE,
                           stderr=DEVNULL, text=True)
    if found.returncode != 0:
        return None
    return found.stdout.split("\n")[0] or None


def soak_run(session, desktop, seconds):
    stderr_path = session.path("stderr")
    with open(session.path("stdout"), "w") as out, open(stderr_path, "w") as err:
        saver = session.start([KORVANE, "/s"], stdout=out, stderr=err)
    window = harness.wait_until(lambda: visible_window("KORVANE"), while_running=saver)
    if not window:
        raise harness.Failure("no saver window")
    # Past the set-up's fades before the first sample.
    time.sleep(3)
    last_cpu = harness.cpu_ticks(saver.pid)
    print_header(f"run mode, pid {saver.pid}")
    start = time.monotonic()
    next_minute = start + 60
    minute = 0
    keys = itertools.cycle(["equal", "minus"])
    while time.monotonic() - start < seconds:
        if saver.poll() is not None:
            raise harness.Failure(f"the saver ended at minute {minute}: {harness.read(stderr_path)}")
        # A speed key every few seconds.
        subprocess.run(["xdotool", "key", "--window", window, next(keys)], check=True)
        # A short nudge: three moves, within the six a second that are allowed.
        subprocess.run([XPROBE, "moves", "3", "30"], stdout=DEVNULL, check=True)
        time.sleep(4)
        if time.monotonic() >= next_minute:
            minute += 1
            next_minute += 60
            figures = sample(saver.pid)
            if figures is None:
                print(f"{minute}: process {saver.pid} gone")
            else:
                print(report_line(minute, figures, last_cpu, 60, desktop, saver.pid))
                last_cpu = figures[1]
            take_focus_for_a_moment(session, window)
    subprocess.run(["xdotool", "key", "--window", window, "x"], check=True)
    if not harness.wait_until(lambda: saver.poll() is not None):
        raise harness.Failure("a key did not end the saver")
    status = harness.shell_status(saver.returncode)
    lines = harness.read(stderr_path).count("\n")
    print(f"the final key ended the saver with status {status}; stderr: {lines} lines")
    if status != 0:
        raise harness.Failure(f"exit status {status}")


def take_focus_for_a_moment(session, window):
    """Another window takes the focus, then the saver's window gets it back."""
    other = session.start(["xmessage", "-geometry", "200x100+10+10", "away"], stderr=DEVNULL)
    away = harness.wait_until(lambda: visible_window("xmessage"), while_running=other)
    if away:
        subprocess.run(["xdotool", "windowfocus", away], stderr=DEVNULL)
    time.sleep(2)
    other.terminate()
    other.wait()
    if subprocess.run(["xdotool", "windowactivate", window], stderr=DEVNULL).returncode != 0:
        subprocess.run(["xdotool", "windowfocus", window], stderr=DEVNULL)


def soak_hack(session, desktop, seconds):
    # The daemon starts no hacks as root; a copy the other user can reach.
    hack_path = session.path("korvane")
    shutil.copy(KORVANE, hack_path)
    os.chmod(hack_path, 0o755)
    settings_path = session.path(".xscreensaver")
    with open(settings_path, "w") as settings:
        subprocess.run(["scripts/xscreensaver-one-hack.sh", hack_path, "--root"], stdout=settings, check=True)
    os.chmod(settings_path, 0o644)
    as_user = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"] if os.getuid() == 0 else []
    daemon_environment = dict(os.environ, HOME=session.work)

    def tell_daemon(command):
        told = subprocess.run(as_user + ["xscreensaver-command", command], env=daemon_environment, stdout=DEVNULL,
                              stderr=DEVNULL)
        return told.returncode == 0

    log_path = session.path("daemon.log")
    with open(log_path, "w") as log:
        daemon = session.start(as_user + ["xscreensaver", "-no-splash"], env=daemon_environment, stdout=log,
                               stderr=subprocess.STDOUT)
    if not harness.wait_until(lambda: tell_daemon("-version"), while_running=daemon):
        raise harness.Failure(f"the daemon did not start: {harness.tail(log_path, 3)}")
    print_header(f"hack under xscreensaver (daemon pid {daemon.pid}); each line: the hack running at that minute")
    start = time.monotonic()
    minute = 0
    hacks = 0
    while time.monotonic() - start < seconds:
        tell_daemon("-activate")
        hack = harness.wait_until(lambda: harness.pid_of(f"{hack_path} --root"))
        if not hack:
            raise harness.Failure(f"the daemon started no hack: {harness.tail(log_path, 3)}")
        hacks += 1
        last_cpu = harness.cpu_ticks(hack)
        time.sleep(30)
        if hacks % 2 == 0:
            minute += 1
            # CPU share over the last 30 s, as a share of one core.
            figures = sample(hack)
            if figures is None:
                raise harness.Failure(f"the hack ended by itself at minute {minute}")
            print(report_line(minute, figures, last_cpu, 30, desktop, daemon.pid))
        tell_daemon("-deactivate")
        if not harness.wait_until(lambda: not harness.alive(hack)):
            raise harness.Failure("the hack outlived its deactivation")
        time.sleep(1)
    zombies = harness.zombie_children(daemon.pid)
    print(f"{hacks} activations; zombies at the end: {zombies}")
    if zombies:
        raise harness.Failure("zombies left")
    tell_daemon("-exit")


if __name__ == "__main__":
    harness.run(main, failure_prefix="FAIL: ")
