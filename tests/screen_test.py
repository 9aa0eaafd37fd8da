#!/usr/bin/env python3
"""screen_test.py -- The framed screen on a real terminal: a pseudo-terminal read through pyte, and tmux.

Usage: screen_test.py TARVEL_BINARY
Exits 0 when every check passed, 1 on a failure, 77 when neither pyte nor
tmux is available.
"""
import fcntl
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

try:
    import pyte
except ImportError:
    pyte = None

TARVEL = os.path.abspath(sys.argv[1])
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAIL:", what)


def crlf(*lines):
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def write_small_bbs(root):
    """One listed area with a new file, one area without its directory."""
    os.makedirs(os.path.join(root, "FILES", "ONE"))
    os.makedirs(os.path.join(root, "LISTS"))
    with open(os.path.join(root, "FILES", "ONE", "FILES.BBS"), "wb") as f:
        f.write(crlf("HELLO.ZIP    Hello world"))
    hello = os.path.join(root, "FILES", "ONE", "HELLO.ZIP")
    with open(hello, "wb") as f:
        f.write(b"h" * 2048)
    stamp = time.mktime((2024, 5, 18, 12, 0, 0, 0, 0, -1))
    os.utime(hello, (stamp, stamp))
    with open(os.path.join(root, "FLSEARCH.CTL"), "wb") as f:
        f.write(crlf("FILES\\ONE 10 First Area", "FILES\\GONE 10 Gone Area"))
    with open(os.path.join(root, "TARVEL.CTL"), "wb") as f:
        f.write(crlf("BBS FLSEARCH.CTL", "BBSPATH .", "ALLFILE LISTS\\ALLFILES",
                     "NEWFILE LISTS\\NEWFILES"))


def run_environment(extra):
    env = {k: v for k, v in os.environ.items() if k not in ("NO_COLOR", "LC_ALL")}
    env.update({"LANG": "C.UTF-8", "TERM": "xterm", "TARVEL_NOW": "2024-05-20 12:00:00"})
    env.update(extra)
    return env


def run_on_pty(cwd, args, rows, extra_env=None):
    """Runs the program on a pseudo-terminal of 80 x rows; returns (status, bytes)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, 80, 0, 0))
    proc = subprocess.Popen([TARVEL] + args, cwd=cwd, stdin=slave, stdout=slave, stderr=slave,
                            env=run_environment(extra_env or {}), start_new_session=True)
    os.close(slave)
    data = b""
    deadline = time.time() + 60
    while time.time() < deadline:
        ready, _, _ = select.select([master], [], [], 1.0)
        if not ready:
            if proc.poll() is not None:
                break
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal closes with the program
            break
        if not chunk:
            break
        data += chunk
    os.close(master)
    return proc.wait(timeout=30), data


def screen_of(data, rows):
    screen = pyte.Screen(80, rows)
    pyte.ByteStream(screen).feed(data)
    return screen


def row_text(screen, row):
    return screen.display[row - 1]


def cell(screen, column, row):
    return screen.buffer[row - 1][column - 1]


def before_closing_text(data):
    """The output up to the moment the indicator row gets its closing text."""
    at = data.find(b"Information is not available")
    return data[:data.rfind(b"\x1b[", 0, data.rfind(b"H", 0, at))] if at >= 0 else data


def test_framed_screen_on_pty(root):
    for rows, options in ((25, []), (50, ["-50LINES"])):
        status, data = run_on_pty(root, options, rows)
        label = "%d rows" % rows
        check(status == 0, label + ": exit status 0, got %d" % status)
        check(b"\x1b[6;%dr" % (rows - 6) in data, label + ": scroll region 6..R-6")
        final = screen_of(data, rows)
        check(row_text(final, 1) == "\u2552" + "\u2550" * 78 + "\u2555", label + ": title frame")
        check(row_text(final, 2).startswith(
            "\u2502 Tarvel/2 2.00b8 - The ultimate Allfile/Newfile generator!"),
            label + ": banner, got %r" % row_text(final, 2))
        check((cell(final, 10, 2).fg, cell(final, 10, 2).bg) == ("blue", "white"),
              label + ": banner blue on light grey")
        log = [row_text(final, r) for r in range(6, rows - 5)]
        area1 = "Processing :     1 - First Area" + " " * 30 + "(100%)"
        area2 = "Processing :     2 - Gone Area" + " " * 31 + "-- No Path --"
        check(any(line.startswith(area1) for line in log), label + ": area 1 line in the log")
        check(any(line.startswith(area2) for line in log), label + ": area 2 line in the log")
        row1 = next((r for r in range(6, rows - 5) if row_text(final, r).startswith(area1)), 6)
        check(cell(final, 1, row1).fg == "green", label + ": label in green")
        # pyte names the bright colours after the dark ones: yellow is "brown" there.
        check(cell(final, 22, row1).fg == "brown" and b"\x1b[0;93;40mFirst Area" in data,
              label + ": area name in yellow")
        check(all(row_text(final, r).strip() == "" for r in range(rows - 4, rows + 1)),
              label + ": status frame cleared at the end")
        check(not final.cursor.hidden, label + ": cursor visible again")

        box = screen_of(before_closing_text(data), rows)
        check(row_text(box, rows - 4).startswith("\u2552\u2550"), label + ": progress frame")
        check(row_text(box, rows - 3).startswith("\u2502 Totals    : 1 (1 New) Files"),
              label + ": totals, got %r" % row_text(box, rows - 3))
        scale = "0%  10%  20%  30%  40%  50%  60%  70%  80%  90% 100% "
        check(row_text(box, rows - 2)[14:14 + len(scale)] == scale, label + ": scale")
        track = "".join("\u25a0" if i % 5 == 0 else "\u2500" for i in range(51))
        check(row_text(box, rows - 1)[14:65] == track, label + ": indicator track")
        check(all(cell(box, 15 + i, rows - 1).bg == "black" for i in range(51)),
              label + ": indicator fully reached")
        at = data.find(b"Information is not available")
        closing = screen_of(data[:data.find(b"\x1b[", at)], rows)
        check(row_text(closing, rows - 1)[14:65] ==
              "         Information is not available ....         ", label + ": closing text")


def test_screen_size_options(root):
    """Options are read in upper case and the last one wins; the layout sits
    at the top of a taller terminal."""
    for options, rows in ((["-50lines"], 50), (["-50LINES", "-25LINES"], 25),
                          (["-25LINES", "-50LINES.X"], 50)):
        status, data = run_on_pty(root, options, 50)
        label = " ".join(options)
        check(status == 0, label + ": exit status 0, got %d" % status)
        check(b"\x1b[6;%dr" % (rows - 6) in data, label + ": log window rows 6..%d" % (rows - 6))
        box = screen_of(before_closing_text(data), 50)
        check(row_text(box, rows - 4).startswith("\u2552\u2550") and
              row_text(box, rows).startswith("\u2558\u2550"),
              label + ": progress box on rows %d..%d" % (rows - 4, rows))
        check(row_text(box, rows - 3).startswith("\u2502 Totals    : "), label + ": totals row")


def test_log_window_scrolls_under_the_title_box():
    with tempfile.TemporaryDirectory() as root:
        write_small_bbs(root)
        with open(os.path.join(root, "FLSEARCH.CTL"), "wb") as f:
            f.write(crlf(*["FILES\\AREA%02d 10 Area number %d" % (i, i) for i in range(1, 31)]))
        status, data = run_on_pty(root, [], 25)
        check(status == 0, "scrolling: exit status 0, got %d" % status)
        final = screen_of(data, 25)
        check(row_text(final, 1).startswith("\u2552\u2550") and
              row_text(final, 4).startswith("\u2558\u2550"), "scrolling: title box intact")
        check(row_text(final, 5).strip() == "", "scrolling: row 5 stays blank")
        log = [row_text(final, r) for r in range(6, 20)]
        check(log[0].startswith("Processing :    18 - Area number 18"),
              "scrolling: window shows the last areas, got %r" % log[0])
        check(log[12].startswith("Processing :    30 - Area number 30") and log[12].rstrip()
              .endswith("-- No Path --"), "scrolling: last area on row 18, got %r" % log[12])


def test_no_colour_keeps_the_frame(root):
    status, data = run_on_pty(root, [], 25, {"NO_COLOR": "1"})
    check(status == 0, "NO_COLOR: exit status 0")
    check(b"\x1b[0;3" not in data and b"\x1b[0;9" not in data, "NO_COLOR: no colour sequences")
    final = screen_of(data, 25)
    check(row_text(final, 1).startswith("\u2552\u2550"), "NO_COLOR: frame drawn")
    check(cell(final, 10, 2).reverse, "NO_COLOR: frame in reverse video")


def test_error_on_the_framed_screen():
    with tempfile.TemporaryDirectory() as empty:
        status, data = run_on_pty(empty, [], 25)
        check(status == 420 & 0xFF, "missing configuration: status 164, got %d" % status)
        final = screen_of(data, 25)
        text = "\n".join(final.display)
        check("Error : Cannot find " in text and "TARVEL.CTL ! (#2)" in text,
              "missing configuration: message in the log window")
        check("Exit code 420" in text, "missing configuration: exit code line")
        check(not final.cursor.hidden and data.rfind(b"\x1b[?25h") > data.rfind(b"\x1b[?25l"),
              "missing configuration: cursor restored")


def test_fatal_signal_on_the_framed_screen():
    """A run stopped by SIGTERM while it waits for its configuration (a FIFO)
    shows the message inside the log window and leaves the boxes and a
    visible cursor; it ends with the shell's status for the signal."""
    with tempfile.TemporaryDirectory() as root:
        fifo = os.path.join(root, "TARVEL.CTL")
        os.mkfifo(fifo)
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        proc = subprocess.Popen([TARVEL], cwd=root, stdin=slave, stdout=slave, stderr=slave,
                                env=run_environment({}), start_new_session=True)
        os.close(slave)
        writer = None
        deadline = time.time() + 30
        while writer is None and time.time() < deadline and proc.poll() is None:
            try:
                writer = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:
                time.sleep(0.01)
        proc.send_signal(15)
        status = proc.wait(timeout=30)
        data = b""
        while True:
            ready, _, _ = select.select([master], [], [], 1.0)
            if not ready:
                break
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
        os.close(master)
        if writer is not None:
            os.close(writer)
        check(status == 143, "signal: exit status 143, got %d" % status)
        final = screen_of(data, 25)
        check(row_text(final, 1).startswith("\u2552\u2550") and
              row_text(final, 4).startswith("\u2558\u2550"), "signal: title box intact")
        log = [row_text(final, r).rstrip() for r in range(6, 20)]
        check(log[-4:] == ["", "Run interrupted by signal SIGTERM", "Exit code 143", ""],
              "signal: message in the log window, got %r" % log)
        check(not final.cursor.hidden, "signal: cursor visible again")


def test_framed_screen_in_tmux(root):
    socket = "tarvel-screen-test-%d" % os.getpid()
    tmux = ["tmux", "-u", "-L", socket, "-f", "/dev/null"]
    env = run_environment({})
    command = "cd '%s' && '%s'; echo EXIT=$?; sleep 60" % (root, TARVEL)
    subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", "-s", "t", command],
                   env=env, check=True)
    try:
        pane = ""
        deadline = time.time() + 30
        while time.time() < deadline and "EXIT=" not in pane:
            time.sleep(0.2)
            pane = subprocess.run(tmux + ["capture-pane", "-p", "-t", "t"], env=env,
                                  capture_output=True, text=True).stdout
        lines = pane.split("\n")
        check("EXIT=0" in pane, "tmux: exit status 0, pane:\n" + pane)
        check(lines[0].startswith("\u2552\u2550\u2550"), "tmux: title frame on row 1")
        check("Tarvel/2 2.00b8 - The ultimate Allfile/Newfile generator!" in lines[1],
              "tmux: banner on row 2")
        check(any(l.startswith("Processing :     1 - First Area") for l in lines[5:19]),
              "tmux: area line inside the log window")
    finally:
        subprocess.run(tmux + ["kill-server"], env=env, capture_output=True)


def main():
    if pyte is None and shutil.which("tmux") is None:
        print("SKIP: neither pyte nor tmux is installed")
        return 77
    with tempfile.TemporaryDirectory() as root:
        write_small_bbs(root)
        if pyte is not None:
            test_framed_screen_on_pty(root)
            test_screen_size_options(root)
            test_no_colour_keeps_the_frame(root)
            test_log_window_scrolls_under_the_title_box()
            test_error_on_the_framed_screen()
            test_fatal_signal_on_the_framed_screen()
        else:
            print("pyte missing: pseudo-terminal checks skipped")
        if shutil.which("tmux"):
            test_framed_screen_in_tmux(root)
        else:
            print("tmux missing: tmux checks skipped")
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all screen checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
