"""What the soaks and the measurements share: a private folder and the processes
started in it, ended on exit; an Xvfb or a headless sway of our own; waits with a
deadline; and a process's figures from /proc."""
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# How long a wait may take before it counts as a failure: generous, since a busy
# machine slows the programs' starts down many times.
DEADLINE = 30
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class Failure(Exception):
    """What went wrong, in words for the person who ran the script."""


def run(main, failure_prefix=""):
    """Runs main() and exits as a shell script under `set -e` would: 1 after the
    message of a Failure, a command's own status when one failed, 128 + N on signal N."""
    # Lines as they come, in order with the output of the programs started.
    sys.stdout.reconfigure(line_buffering=True)
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    try:
        main()
    except Failure as failure:
        # A message may end in what a program said: its last newlines, as `$(cat FILE)` drops them.
        message = str(failure).rstrip("\n")
        print(f"{failure_prefix}{message}", file=sys.stderr)
        sys.exit(1)
    except subprocess.CalledProcessError as error:
        print(f"{failure_prefix}{shlex.join(error.cmd)}: exit status {shell_status(error.returncode)}", file=sys.stderr)
        sys.exit(shell_status(error.returncode))
    except KeyboardInterrupt:
        sys.exit(128 + signal.SIGINT)


def shell_status(returncode):
    """A process's exit status as the shell gives it: 128 + N when signal N ended it."""
    return 128 - returncode if returncode < 0 else returncode


class Session:
    """A private folder and the processes started for it. On leaving, whatever
    still runs is ended and the folder removed."""

    def __enter__(self):
        self.work = tempfile.mkdtemp()
        self.processes = []
        return self

    def start(self, command, **options):
        process = subprocess.Popen(command, **options)
        self.processes.append(process)
        return process

    def __exit__(self, *exception):
        # The last started first: the clients before their X server, which would
        # otherwise see their connections broken. Only what still runs: the number
        # of a process that has ended may be another's by now.
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=DEADLINE)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.work, name)


def wait_until(condition, while_running=None, seconds=DEADLINE):
    """Calls condition every 50 ms until it gives a true value, and returns that;
    None when the process while_running ends or the deadline passes first."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= end or (while_running and while_running.poll() is not None):
            # What the process did before it ended still counts.
            return condition() or None
        time.sleep(0.05)


class Xvfb:
    """An Xvfb of one screen (WIDTHxHEIGHT, 24 bits) on a display number it chose
    itself, ready for clients. It never resets: by default Xvfb resets when its last
    client leaves and drops any connection still being set up, so a probe leaving as
    the program connects would take the program's connection with it (a desktop
    always has clients)."""

    def __init__(self, session, screen):
        number_path = session.path("display")
        self.log_path = session.path("xvfb.log")
        with open(number_path, "w") as number, open(self.log_path, "w") as log:
            self.process = session.start(["Xvfb", "-displayfd", str(number.fileno()), "-screen", "0", f"{screen}x24",
                                          "-noreset", "-nolisten", "tcp"], stderr=log, pass_fds=[number.fileno()])
        # The server writes the number once it takes clients.
        written = wait_until(lambda: read(number_path).endswith("\n"), while_running=self.process)
        if not written:
            raise Failure(f"Xvfb did not start:\n{read(self.log_path)}")
        self.number = read(number_path).strip()
        self.display = f":{self.number}"

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Sway:
    """A headless sway (the processor's renderer, no input devices, no X server)
    with one output of WIDTHxHEIGHT, as the Wayland tests run it: sway refuses
    root, so there it runs as nobody in a runtime folder of that user's.
    environment is what a client needs to reach it."""

    def __init__(self, session, screen):
        run = tempfile.mkdtemp(prefix="sway-", dir=session.work)
        config = os.path.join(run, "config")
        with open(config, "w") as file:
            file.write("xwayland disable\ndefault_border none\n")
        as_user = []
        if os.getuid() == 0:
            os.chmod(session.work, 0o711)
            shutil.chown(run, "nobody", "nogroup")
            shutil.chown(config, "nobody", "nogroup")
            as_user = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        self.log_path = os.path.join(session.work, os.path.basename(run) + ".log")
        server = {"PATH": os.environ["PATH"], "HOME": run, "XDG_RUNTIME_DIR": run, "WLR_BACKENDS": "headless",
                  "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
        with open(self.log_path, "w") as log:
            self.process = session.start([*as_user, "sway", "-c", config], env=server, stdout=log, stderr=log)

        def sockets():
            names = os.listdir(run)
            display = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return display and ipc and (display[0], os.path.join(run, ipc[0]))

        found = wait_until(sockets, while_running=self.process)
        if not found:
            raise Failure(f"sway did not start:\n{read(self.log_path)}")
        self.environment = {"XDG_RUNTIME_DIR": run, "WAYLAND_DISPLAY": found[0], "SWAYSOCK": found[1]}
        subprocess.run(["swaymsg", "-q", "output", "HEADLESS-1", "mode", screen], env=dict(os.environ, **self.environment),
                       check=True)

    def stop(self):
        self.process.terminate()
        self.process.wait()


def read(path):
    with open(path, errors="replace") as file:
        return file.read()


def tail(path, count):
    """The last count lines of a file, as `$(tail -N FILE)` gives them."""
    return "\n".join(read(path).splitlines()[-count:])


def cpu_ticks(pid):
    """The CPU time the process has taken, user and system (utime + stime), in
    clock ticks; None once it is gone."""
    fields = _stat(pid)
    return None if fields is None else int(fields[11]) + int(fields[12])


def status_kb(pid, field):
    """A figure in kB from /proc/PID/status (VmRSS: resident now, VmHWM: its peak);
    None once the process is gone or only a zombie, which has no memory."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                name, _, value = line.partition(":")
                if name == field:
                    return int(value.split()[0])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return None


def open_fds(pid):
    """The number of file descriptors the process holds open; None once it is gone."""
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except (FileNotFoundError, ProcessLookupError):
        return None


def alive(pid):
    """The process exists (a zombie too), as `kill -0` tells."""
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def zombie_children(parent):
    """How many children of the process have ended without being waited for."""
    return sum(1 for pid in _pids() if (fields := _stat(pid)) and fields[0] == "Z" and int(fields[1]) == parent)


def pid_of(command):
    """The lowest process number whose command line starts with command, as
    `pgrep -f "^command"` finds it; None when there is none."""
    for pid in sorted(_pids()):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                line = file.read().rstrip(b"\0").replace(b"\0", b" ").decode(errors="replace")
        except (FileNotFoundError, ProcessLookupError):
            continue
        if line.startswith(command):
            return pid
    return None


def _pids():
    return [int(name) for name in os.listdir("/proc") if name.isdigit()]


def _stat(pid):
    """The fields of /proc/PID/stat after the command's name (state first); None once gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rpartition(")")[2].split()
    except (FileNotFoundError, ProcessLookupError):
        return None
