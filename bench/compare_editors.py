#!/usr/bin/env python3
"""Quillmar beside nano and vim on an 80 by 25 pseudo-terminal.

Each program runs with TERM=xterm-256color on a pseudo-terminal of its own;
keys are sent one at a time and the output read until the program has been
quiet for a while. Reported, as medians over several keys:

  - the bytes of a Down that scrolls the text by one line, on a file of
    varied words and on a file of numbered lines; Quillmar's clock ticks
    every second in the menu bar, so each of its Downs is sent just after a
    tick and its bytes are the Down's own;
  - the bytes of a character typed into a line, and the write() calls of it;
  - the CPU time of replacing all 5,000 occurrences in a 65,000-byte file
    (Quillmar through its Search menu, vim's :%s, nano's replace with All).

    bench/compare_editors.py build/quillmar [--runs N]

nano and vim are left out where they are not installed.
"""

import argparse
import fcntl
import os
import pty
import random
import select
import shutil
import statistics
import struct
import sys
import tempfile
import termios
import time

QUIET = 0.25  # seconds without output that end a step
WIDTH, HEIGHT = 80, 25


def varied_words(lines):
    """Lines of prose-like words, 50 to 76 columns long as wrapped text is."""
    words = ("the of and quill desk window frame scroll buffer cursor screen text line "
             "editor menu dialog terminal colour byte write read file save open close "
             "find replace search again paste copy cut undo").split()
    rng = random.Random(7)
    out = []
    for _ in range(lines):
        target = rng.randint(50, 76)
        row = rng.choice(words)
        while len(row) < target:
            row += " " + rng.choice(words)
        out.append(row[:76])
    return "\r\n".join(out) + "\r\n"


def numbered_lines(lines):
    return "".join("Line %d of the numbered file, padded out to some width.\r\n" % n
                   for n in range(1, lines + 1))


def replace_file():
    # 5,000 lines of 13 bytes, each with one "cat": 65,000 bytes.
    return "a cat here.\r\n" * 5000


class Program:
    """A program on a pseudo-terminal of its own, with a state directory of
    its own, so that no text a run before left for recovery is offered."""

    runs = 0

    def __init__(self, argv, cwd):
        Program.runs += 1
        state = os.path.join(cwd, "state-%d" % Program.runs)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                       XDG_STATE_HOME=state)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", HEIGHT, WIDTH, 0, 0))
        self.received = bytearray()

    def settle(self, quiet=QUIET, limit=10.0):
        """Reads until the program is quiet; the bytes and reads of the stretch."""
        got = bytearray()
        reads = 0
        end = time.monotonic() + limit
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                break
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            got += chunk
            reads += 1
        self.received += got
        return bytes(got), reads

    def send(self, keys):
        os.write(self.fd, keys.encode() if isinstance(keys, str) else keys)

    def step(self, keys, quiet=QUIET):
        self.send(keys)
        return self.settle(quiet)

    def after_output(self, limit):
        """Waits up to `limit` seconds for output and reads what comes with it."""
        ready, _, _ = select.select([self.fd], [], [], limit)
        if ready:
            self.settle(0.05)

    def cpu_ns(self):
        total = 0
        for task in os.listdir("/proc/%d/task" % self.pid):
            with open("/proc/%d/task/%s/schedstat" % (self.pid, task)) as f:
                total += int(f.read().split()[0])
        return total

    def close(self):
        try:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.fd)


DOWN = "\x1b[B"
HOME = "\x1b[H"


def command_line(name, quillmar, path):
    if name == "quillmar":
        return [quillmar, path]
    if name == "nano":
        return ["nano", "--ignorercfile", path]
    return ["vim", "-u", "NONE", "-N", "-n", "-i", "NONE", path]


def started(name, quillmar, cwd, path):
    """The program showing `path`; Quillmar's About box is dismissed first."""
    p = Program(command_line(name, quillmar, path), cwd)
    p.settle(0.8)
    if name == "quillmar":
        p.step("\r", 0.5)
    return p


def scrolling_down(name, quillmar, cwd, path, keys=15):
    p = started(name, quillmar, cwd, path)
    # To the bottom row of the view and past it, then measured key by key.
    for _ in range(30):
        p.step(DOWN, 0.08)
    p.settle(0.5)
    sizes = []
    for _ in range(keys):
        if name == "quillmar":
            p.after_output(1.2)  # the clock's tick
        sizes.append(len(p.step(DOWN)[0]))
    p.close()
    return statistics.median(sizes)


def typed_character(name, quillmar, cwd, path, keys=15):
    p = started(name, quillmar, cwd, path)
    for _ in range(5):
        p.step(DOWN, 0.08)
    if name == "vim":
        p.step("i")
    p.settle(0.5)
    sizes, reads = [], []
    for k in range(keys):
        data, n = p.step("abcdefghijklmnopqrstuvwxyz"[k % 26])
        sizes.append(len(data))
        reads.append(n)
    p.close()
    return statistics.median(sizes), statistics.median(reads)


def replace_all(name, quillmar, cwd, path):
    p = started(name, quillmar, cwd, path)
    if name == "quillmar":
        p.step("\x1bs")  # Alt+S: the Search menu
        p.step("r")  # Replace...
        p.step("cat")
        p.step("\x1bn")  # New text
        p.step("dog")
        p.step("\x1bp")  # Prompt on replace off
        p.step("\x1br")  # Replace all on
        last = "\r"
    elif name == "vim":
        p.step(":%s/cat/dog/g")
        last = "\r"
    else:
        p.step("\x1c")  # ^\: replace
        p.step("cat\r")
        p.step("dog\r")
        last = "A"
    before = p.cpu_ns()
    data, _ = p.step(last, 0.5)
    after = p.cpu_ns()
    p.close()
    ok = b"dog" in data
    return (after - before) / 1e6, ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("quillmar")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--programs", default="quillmar,nano,vim",
                        help="the programs to run, of quillmar, nano and vim")
    args = parser.parse_args()
    quillmar = os.path.abspath(args.quillmar)
    wanted = args.programs.split(",")
    names = [n for n in ("quillmar", "nano", "vim")
             if n in wanted and (n == "quillmar" or shutil.which(n))]
    work = tempfile.mkdtemp(prefix="qm-compare-")
    try:
        with open(os.path.join(work, "QLM.DSK"), "wb") as f:
            f.write(b"\0\0")
        files = {"words": varied_words(400), "numbered": numbered_lines(400),
                 "replace": replace_file()}
        for base, text in files.items():
            with open(os.path.join(work, base + ".txt"), "w", newline="") as f:
                f.write(text)
        rows = []
        for name in names:
            words = [scrolling_down(name, quillmar, work, "words.txt") for _ in range(args.runs)]
            numbered = [scrolling_down(name, quillmar, work, "numbered.txt")
                        for _ in range(args.runs)]
            typed = [typed_character(name, quillmar, work, "words.txt") for _ in range(args.runs)]
            cpu = [replace_all(name, quillmar, work, "replace.txt") for _ in range(args.runs)]
            rows.append((name, statistics.median(words), statistics.median(numbered),
                         statistics.median(t[0] for t in typed),
                         statistics.median(t[1] for t in typed),
                         statistics.median(c[0] for c in cpu), all(c[1] for c in cpu)))
        print("%-9s %12s %15s %12s %6s %16s" % ("program", "Down words", "Down numbered",
                                                  "typed char", "reads", "replace-all ms"))
        for name, w, n, t, r, c, ok in rows:
            print("%-9s %10.0f B %13.0f B %10.0f B %6.0f %13.1f ms%s" %
                  (name, w, n, t, r, c, "" if ok else " (replacement not seen)"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
