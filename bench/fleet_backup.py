#!/usr/bin/env python3
"""Backup of many exchanges at once against simulated exchanges that answer after a delay.

Usage: fleet_backup.py BUILD_BIN_DIR [--exchanges N] [--delay MS] [--runs R] [--memory M]

Starts N simulated exchanges (default 8), each waiting MS milliseconds (default 20) before every
reply, as over a WAN, names them in an exchanges.ini of a scratch configuration folder, and records
one backup of all of them so that the history exists. Then, alternately and R times each (default 3):
  taroba backup ex01                 one exchange alone
  taroba backup --all --jobs N       all of them at once
and prints the median wall time of each and their ratio (the goal: at most 1.5). With --memory M
(default 64; 0 leaves it out) it starts M exchanges and prints the peak memory (maximum resident set)
of one taroba backup --all --jobs M, beside that of one exchange alone. Wall time, as the time goes
into waiting for replies; every simulator is stopped at the end.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
PASSWORD = "fleet-bench"


class Fleet:
    def __init__(self, bin_dir, scratch, count, delay):
        self.bin = bin_dir
        self.scratch = scratch
        self.sims = []
        self.names = []
        config = os.path.join(scratch, "config")
        os.makedirs(os.path.join(config, "taroba"), exist_ok=True)
        self.home = os.path.join(scratch, "home")
        if not os.path.isdir(self.home):
            shutil.copytree(os.path.join(SOURCE, "data", "ini"), os.path.join(self.home, "ini"))
            os.makedirs(os.path.join(self.home, "data"))
        self.env = dict(os.environ, XDG_CONFIG_HOME=config, TAROBA_PASSWORD=PASSWORD, DBUS_SESSION_BUS_ADDRESS="",
                        TAROBA_HOME=bin_dir)
        self.env.pop("DISPLAY", None)
        lines = ["; bench"]
        for i in range(count):
            root = os.path.join(scratch, "root%02d" % (i + 1))
            sim = subprocess.Popen(
                [os.path.join(bin_dir, "exchange-sim"), "--listen", "127.0.0.1:0", "--root", root, "--seed",
                 os.path.join(SOURCE, "data", "samples"), "--user", "admin:" + PASSWORD, "--delay", str(delay),
                 "--quiet"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            self.sims.append(sim)
            first = sim.stdout.readline().split()
            if len(first) != 2 or first[0] != "listening":
                raise SystemExit("exchange-sim did not start")
            port = first[1].rsplit(":", 1)[1]
            name = "ex%02d" % (i + 1)
            self.names.append(name)
            lines += ["", "[%s]" % name, "host=127.0.0.1", "port=%s" % port, "user=admin"]
        with open(os.path.join(config, "taroba", "exchanges.ini"), "w") as f:
            f.write("\n".join(lines) + "\n")

    def backup(self, args):
        """Wall seconds and peak resident kilobytes of one taroba backup."""
        argv = [os.path.join(self.bin, "taroba"), "backup", "--lang", "1", "--home", self.home] + args
        start = time.monotonic()
        proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                env=self.env)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            raise SystemExit("%s failed (%d):\n%s%s" % (" ".join(argv), code, proc.stdout.read().decode(),
                                                         proc.stderr.read().decode()))
        return wall, usage.ru_maxrss

    def stop(self):
        for sim in self.sims:
            sim.terminate()
        for sim in self.sims:
            sim.wait()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("bin")
    ap.add_argument("--exchanges", type=int, default=8)
    ap.add_argument("--delay", type=int, default=20)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--memory", type=int, default=64)
    args = ap.parse_args()
    bin_dir = os.path.abspath(args.bin)
    n = args.exchanges
    with tempfile.TemporaryDirectory() as scratch:
        fleet = Fleet(bin_dir, os.path.join(scratch, "speed"), n, args.delay)
        try:
            fleet.backup(["--all", "--jobs", str(n)])  # the history exists from here on
            alone, together = [], []
            for _ in range(args.runs):
                alone.append(fleet.backup([fleet.names[0]])[0])
                together.append(fleet.backup(["--all", "--jobs", str(n)])[0])
        finally:
            fleet.stop()
        one = statistics.median(alone)
        all_ = statistics.median(together)
        print("%d exchanges, %d ms before each reply, %d runs each" % (n, args.delay, args.runs))
        print("  one exchange alone:           %6.2f s  (runs: %s)" % (one, ", ".join("%.2f" % t for t in alone)))
        print("  all with --jobs %-3d           %6.2f s  (runs: %s)" % (n, all_, ", ".join("%.2f" % t for t in together)))
        print("  ratio: %.2f (goal: at most 1.5; %d would be one after the other)" % (all_ / one, n))
        if args.memory > 0:
            fleet = Fleet(bin_dir, os.path.join(scratch, "memory"), args.memory, args.delay)
            try:
                _, first_rss = fleet.backup(["--all", "--jobs", str(args.memory)])
                wall_one, one_rss = fleet.backup([fleet.names[0]])
                wall, rss = fleet.backup(["--all", "--jobs", str(args.memory)])
            finally:
                fleet.stop()
            print("%d exchanges with --jobs %d:" % (args.memory, args.memory))
            print("  peak memory of taroba backup: %d MiB (first backup, recording all: %d MiB; one exchange "
                  "alone: %d MiB)" % (rss // 1024, first_rss // 1024, one_rss // 1024))
            print("  wall time: %.2f s (one exchange alone: %.2f s)" % (wall, wall_one))
    return 0


if __name__ == "__main__":
    sys.exit(main())
