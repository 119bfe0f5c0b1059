#!/usr/bin/env python3
"""CPU time of the command line on the largest library, beside the process floor and Python's csv module.

Usage: cli_cpu.py BUILD_BIN_DIR [--runs N]

Writes the largest library (bench/max_library.py) into a scratch folder and a program folder beside it
(ini/ from the source tree), then runs, alternately and N times each (default 15):
  taroba --version            the process floor
  taroba check LIBRARY        open the library
  taroba --yes resave LIBRARY open it and save it again (the check's question answered yes)
and prints the median CPU time (user + system) of each (a shared machine's spikes move a mean), the
ratios, and Python's csv read + write of the same ten files for the resave's share above the floor. CPU time, not wall time: the machine is shared.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import max_library  # noqa: E402


def cpu_of(argv, allowed=(0,)):
    # No terminal: a question the command meets ends it instead of waiting for an answer. Its messages
    # go to a file: a pipe nobody reads while waiting would stop a command that says much.
    with tempfile.TemporaryFile() as errors:
        proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=errors)
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode not in allowed:
            errors.seek(0)
            raise SystemExit("%s failed (%d): %s" % (" ".join(argv), proc.returncode,
                                                     errors.read()[-2000:].decode(errors="replace")))
    return usage.ru_utime + usage.ru_stime


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("bin")
    ap.add_argument("--runs", type=int, default=15)
    args = ap.parse_args()
    taroba = os.path.join(args.bin, "taroba")
    with tempfile.TemporaryDirectory() as scratch:
        library = os.path.join(scratch, "largest")
        home = os.path.join(scratch, "home")
        max_library.write_library(os.path.join(SOURCE, "data", "samples"), library)
        shutil.copytree(os.path.join(SOURCE, "data", "ini"), os.path.join(home, "ini"))
        os.makedirs(os.path.join(home, "data"))
        base = [taroba, "--home", home]
        runs = {"version": [], "check": [], "resave": []}
        for _ in range(args.runs):
            runs["version"].append(cpu_of(base + ["--version"]))
            # The largest library is made for its size, not as a dial plan that holds together: the
            # whole-library check finds errors in it and exits 1 after opening it.
            runs["check"].append(cpu_of(base + ["check", library], allowed=(0, 1)))
            # Its check errors make the resave ask before saving; --yes answers as the window's user would.
            runs["resave"].append(cpu_of(base + ["--yes", "resave", library]))
        python_ms = max_library.baseline(library)
    mean = {k: statistics.median(v) * 1000.0 for k, v in runs.items()}
    print("taroba --version   %.1f ms CPU (floor)" % mean["version"])
    print("taroba check       %.1f ms CPU: %.2fx the floor" % (mean["check"], mean["check"] / mean["version"]))
    above = mean["resave"] - mean["version"]
    print("taroba resave      %.1f ms CPU, %.1f ms above the floor" % (mean["resave"], above))
    print("Python csv read + write of the same files %.2f ms: resave above its floor %.2fx" %
          (python_ms, above / python_ms))


if __name__ == "__main__":
    main()
