#!/usr/bin/env python3
"""Start-up to the visible main window, beside a bare Qt window, under Xvfb.

Usage: startup_window.py BUILD_BIN_DIR [--runs N]

Writes the largest library (bench/max_library.py) and a program folder (ini/ from the source tree),
starts one Xvfb, then launches in turn N times each (default 10):
  TarobaMgr --home HOME LIBRARY        the window with the largest library opened from the command line
  bench_bare_window LIBRARY/TP.csv     a bare Qt Widgets window that reads the same TP.csv (GBK) into a
                                       1025x34 QTableWidget before showing it (the filled yardstick)
  bench_bare_window                    the same window with the table left empty
polling every 10 ms (xdotool) until a window of the process is visible, then ends it. Prints the
median time to a visible window of each and the window's ratio to the filled yardstick (and, for
comparison, to the empty one). Needs Xvfb and xdotool.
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
sys.path.insert(0, HERE)
import max_library  # noqa: E402


def visible(pid, env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return found.returncode == 0 and found.stdout.strip() != b""


def time_to_window(argv, env, limit=30.0):
    start = time.perf_counter()
    errors = tempfile.TemporaryFile()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=errors)
    try:
        while time.perf_counter() - start < limit:
            if visible(proc.pid, env):
                return time.perf_counter() - start
            if proc.poll() is not None:
                errors.seek(0)
                raise SystemExit("%s ended before its window showed (exit %d): %s" %
                                 (argv[0], proc.returncode, errors.read()[-1000:].decode(errors="replace")))
            time.sleep(0.01)
        raise SystemExit("%s showed no window in %.0f s" % (argv[0], limit))
    finally:
        errors.close()
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("bin")
    ap.add_argument("--runs", type=int, default=10)
    args = ap.parse_args()
    # Xvfb picks a free display itself and tells it: a number of our own choosing may be held by
    # another server or by the lock file of one that was killed. Without -noreset the server resets
    # each time its last program ends, and the next one may find it gone for that moment.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                             "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as told:
        number = told.readline().strip()
    if not number:
        xvfb.terminate()
        raise SystemExit("Xvfb did not start")
    display = ":" + number
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    try:
        with tempfile.TemporaryDirectory() as scratch:
            library = os.path.join(scratch, "largest")
            home = os.path.join(scratch, "home")
            max_library.write_library(os.path.join(SOURCE, "data", "samples"), library)
            shutil.copytree(os.path.join(SOURCE, "data", "ini"), os.path.join(home, "ini"))
            os.makedirs(os.path.join(home, "data"))
            env["XDG_CONFIG_HOME"] = os.path.join(scratch, "config")
            window = [os.path.join(args.bin, "TarobaMgr"), "--home", home, library]
            empty = [os.path.join(args.bin, "bench_bare_window")]
            filled = empty + [os.path.join(library, "TP.csv")]
            times = {"window": [], "filled": [], "empty": []}
            for _ in range(args.runs):
                times["window"].append(time_to_window(window, env))
                times["filled"].append(time_to_window(filled, env))
                times["empty"].append(time_to_window(empty, env))
    finally:
        xvfb.terminate()
        xvfb.wait()
    medians = {key: statistics.median(values) * 1000.0 for key, values in times.items()}
    titles = {"window": "TarobaMgr with the largest library",
              "filled": "bare Qt window, the same TP.csv in a 1025x34 table",
              "empty": "bare Qt window, empty 1025x34 table"}
    for key in ("window", "filled", "empty"):
        print("%s: median %.0f ms (min %.0f, max %.0f)" %
              (titles[key], medians[key], min(times[key]) * 1000.0, max(times[key]) * 1000.0))
    print("ratio %.2f to the filled table (%.2f to the empty one)" %
          (medians["window"] / medians["filled"], medians["window"] / medians["empty"]))


if __name__ == "__main__":
    main()
