"""Echo latency of a caller's key on every kind of line zevodez runs on.

For each line kind the door is started as board software starts it, in a
scratch copy of demo/, and the caller reaches the dot prompt; then a key is
typed many times and the time until its echo comes back is measured:
  - terminal device: DORINFO1.DEF names a pseudo-terminal (a serial line),
  - stdio: the caller's pseudo-terminal is the door's standard input and
    output (ENiGMA 1/2 and Synchronet stdio doors),
  - inherited socket: DOOR32.SYS names a connected socket (telnet),
  - connect-back: the door connects to a loopback TCP port (--connect).
Goal: each key's echo within 2 ms (a worst case of a few ms on a loaded
machine is the scheduler's). Prints the figures; the exit status is 0 unless
the program could not be run.
"""
import os
import pty
import select
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import tty

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINARY = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "zevodez")
ROUNDS = int(os.environ.get("ECHO_ROUNDS", "300"))
GOAL_MS = 2.0


def dbf(fields, records):
    import struct
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(f[2] for f in fields)
    out = bytearray(struct.pack("<BBBBIHH20x", 3, 126, 12, 12, len(records), header_length,
                                record_length))
    for name, kind, length in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, 0)
    out += b"\r"
    for values in records:
        out += b" "
        for (name, kind, length), value in zip(fields, values):
            text = value.encode("cp437")[:length]
            out += text.rjust(length) if kind == "N" else text.ljust(length)
    return bytes(out + b"\x1a")


def reviva(door_file):
    fields = [("SYSOP", "C", 30), ("SYSTEM", "C", 30), ("LINES", "N", 2), ("LEVEL1", "N", 6),
              ("LEVEL2", "N", 6), ("LEVEL3", "N", 6), ("LEVEL4", "N", 6), ("LOGFILE", "C", 60),
              ("DOORINFO", "C", 60), ("MINTIME", "N", 4), ("MAXTIME", "N", 4), ("RESERVED", "C", 10),
              ("SPEED", "C", 10), ("LOCALSCR", "L", 1)]
    return dbf(fields, [["SysOp", "Bench", "25", "30", "50", "80", "100", "", door_file, "5", "60",
                         "", "115200", "T"]])


def lines(items):
    return "".join(item + "\r\n" for item in items).encode()


def dorinfo(port):
    # Without colour, so the echo is the key alone.
    return lines(["Bench", "sysop", "sysop", port, "57600", "0", "jane", "jane", "Town", "0", "50",
                  "546", "-1"])


def door32(handle):
    return lines(["2", str(handle), "57600", "Bench", "7", "Jane Doe", "jane", "50", "546", "0", "1"])


class Caller:
    """The caller's end of the line: raw bytes in, raw bytes out."""

    def __init__(self, fd=None, sock=None):
        self.fd = fd
        self.sock = sock

    def fileno(self):
        return self.sock.fileno() if self.sock else self.fd

    def write(self, data):
        if self.sock:
            self.sock.sendall(data)
        else:
            os.write(self.fd, data)

    def read(self):
        return self.sock.recv(65536) if self.sock else os.read(self.fd, 65536)

    def read_until(self, wanted, timeout=15.0):
        seen = b""
        deadline = time.monotonic() + timeout
        while wanted not in seen:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no %r from the door; last %r" % (wanted, seen[-200:]))
            if select.select([self.fileno()], [], [], left)[0]:
                got = self.read()
                if not got:
                    raise EOFError("the door closed the line")
                seen += got
        return seen

    def drain(self, quiet=0.2):
        while select.select([self.fileno()], [], [], quiet)[0]:
            if not self.read():
                break


def drain_console(fd, stop):
    """Reads the SysOp's console so the door never waits on it."""
    while not stop.is_set():
        try:
            if select.select([fd], [], [], 0.1)[0] and not os.read(fd, 65536):
                return
        except OSError:
            return


def run_kind(kind, work):
    for name in ("PHONE.DBF", "VOQDIR.DBF"):
        shutil.copy(os.path.join(ROOT, "demo", name), work)
    args = [BINARY]
    console_master = console_slave = None
    caller = None
    child_fds = []
    keep_open = []
    listener = None
    extra_close = []
    if kind == "stdio":
        master, slave = pty.openpty()  # left in line mode, as a board leaves it
        caller = Caller(fd=master)
        stdio = slave
        extra_close.append(slave)
        with open(os.path.join(work, "DOOR32.SYS"), "wb") as f:
            f.write(door32(-1))
        args += ["--stdio", "--dropfile", "DOOR32.SYS"]
    else:
        console_master, console_slave = pty.openpty()
        stdio = console_slave
        extra_close.append(console_slave)
        if kind == "terminal device":
            master, slave = pty.openpty()
            tty.setraw(slave)
            caller = Caller(fd=master)
            keep_open.append(slave)  # the line exists before the door opens it
            with open(os.path.join(work, "DORINFO1.DEF"), "wb") as f:
                f.write(dorinfo(os.ttyname(slave)))
            args += ["--dropfile", "DORINFO1.DEF"]
        elif kind == "inherited socket":
            ours, theirs = socket.socketpair()
            caller = Caller(sock=ours)
            child_fds.append(theirs.fileno())  # the same number in the door
            extra_close.append(theirs)
            with open(os.path.join(work, "DOOR32.SYS"), "wb") as f:
                f.write(door32(theirs.fileno()))
            args += ["--dropfile", "DOOR32.SYS"]
        else:  # connect-back
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            listener.bind(("127.0.0.1", 0))
            listener.listen(1)
            with open(os.path.join(work, "DORINFO1.DEF"), "wb") as f:
                f.write(dorinfo("COM1"))
            args += ["--connect", str(listener.getsockname()[1]), "--dropfile", "DORINFO1.DEF"]
    with open(os.path.join(work, "REVIVA.DBF"), "wb") as f:
        f.write(reviva(""))

    env = dict(os.environ, TERM="xterm")
    door = subprocess.Popen(args, cwd=work, stdin=stdio, stdout=stdio, stderr=stdio, env=env,
                            pass_fds=tuple(child_fds),
                            start_new_session=True)
    for fd in extra_close:
        if isinstance(fd, socket.socket):
            fd.close()
        else:
            os.close(fd)
    stop = threading.Event()
    if console_master is not None:
        threading.Thread(target=drain_console, args=(console_master, stop), daemon=True).start()
    try:
        if listener:
            listener.settimeout(15)
            conn, _ = listener.accept()
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            caller = Caller(sock=conn)
        caller.read_until(b"Press ENTER...")
        caller.write(b"\r")
        caller.read_until(b"CHOICE:")
        caller.write(b"C\r")
        caller.read_until(b"\r\n.")
        caller.drain()
        latencies = []
        for _ in range(ROUNDS):
            t0 = time.perf_counter()
            caller.write(b"X")
            caller.read_until(b"X", 5.0)
            latencies.append((time.perf_counter() - t0) * 1000.0)
            caller.write(b"\b")  # erased again so the line never fills
            caller.read_until(b"\b \b", 5.0)
        latencies.sort()
        p95 = latencies[int(len(latencies) * 0.95) - 1]
        within = sum(1 for t in latencies if t <= GOAL_MS)
        print("%-17s median %.3f ms, 95th percentile %.3f ms, worst %.3f ms; %.1f%% of %d keys "
              "within %.0f ms" % (kind + ":", statistics.median(latencies), p95, latencies[-1],
                                  100.0 * within / len(latencies), len(latencies), GOAL_MS))
    finally:
        stop.set()
        door.terminate()
        try:
            door.wait(5)
        except subprocess.TimeoutExpired:
            door.kill()
            door.wait()
        if console_master is not None:
            os.close(console_master)
        for fd in keep_open:
            os.close(fd)
        if listener:
            listener.close()


def main():
    if not os.access(BINARY, os.X_OK):
        sys.exit("no program at %s (build it first)" % BINARY)
    print("Echo of a caller's key at the dot prompt (goal: within %.0f ms)" % GOAL_MS)
    for kind in ("terminal device", "stdio", "inherited socket", "connect-back"):
        work = tempfile.mkdtemp(prefix="zevodez-bench-")
        try:
            run_kind(kind, work)
        except (TimeoutError, EOFError, OSError) as e:
            print("%-17s could not be measured: %s" % (kind + ":", e))
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
