"""Idle cost and key echo latency of zevodez at its prompt.

Runs the program in local mode on a pseudo-terminal in a scratch directory,
passes the splash screen, then
  - measures the CPU time the program uses over an idle period at the prompt
    (goal: under 1% of one core), and
  - types a key many times and measures how long its echo takes to come back
    (goal: a few milliseconds).
Prints the figures; the exit status is 0 unless the program could not be run.
"""
import os
import pty
import select
import shutil
import signal
import statistics
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINARY = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "zevodez")
IDLE_SECONDS = float(os.environ.get("IDLE_SECONDS", "10"))
ECHO_ROUNDS = int(os.environ.get("ECHO_ROUNDS", "200"))


def read_until(fd, wanted, timeout=10.0):
    """Reads the pty until `wanted` has been seen; returns the bytes read."""
    seen = b""
    deadline = time.monotonic() + timeout
    while wanted not in seen:
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError("no %r from the program; last output %r" % (wanted, seen[-200:]))
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            seen += os.read(fd, 65536)
    return seen


def drain(fd, quiet=0.2):
    while select.select([fd], [], [], quiet)[0]:
        if not os.read(fd, 65536):
            break


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    if not os.access(BINARY, os.X_OK):
        sys.exit("no program at %s (build it first)" % BINARY)
    work = tempfile.mkdtemp(prefix="zevodez-bench-")
    shutil.copy(os.path.join(ROOT, "demo", "REVIVA.DBF"), work)  # the program's configuration
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.environ["TERM"] = "xterm"
        os.execv(BINARY, [BINARY, "/L"])
    try:
        import fcntl, struct, termios
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        # Splash screen, then the menu's prompt (or the dot prompt).
        out = read_until(fd, b"Press ENTER...")
        os.write(fd, b"\r")
        drain(fd)

        start_cpu = cpu_seconds(pid)
        start = time.monotonic()
        time.sleep(IDLE_SECONDS)
        used = cpu_seconds(pid) - start_cpu
        elapsed = time.monotonic() - start
        print("idle at the prompt: %.3f s CPU over %.1f s = %.2f%% of one core (goal < 1%%)"
              % (used, elapsed, 100.0 * used / elapsed))

        latencies = []
        for _ in range(ECHO_ROUNDS):
            t0 = time.perf_counter()
            os.write(fd, b"X")
            read_until(fd, b"X", 5.0)
            latencies.append((time.perf_counter() - t0) * 1000.0)
            os.write(fd, b"\x7f")  # erase it again so the line never fills
            read_until(fd, b"\x1b[D", 5.0)
            drain(fd, 0.002)
        latencies.sort()
        print("key echo over %d keys: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms "
              "(goal: a few ms)" % (len(latencies), statistics.median(latencies),
                                    latencies[int(len(latencies) * 0.95) - 1], latencies[-1]))
    finally:
        os.kill(pid, signal.SIGTERM)
        try:
            os.waitpid(pid, 0)
        except ChildProcessError:
            pass
        os.close(fd)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
