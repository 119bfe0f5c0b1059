#!/usr/bin/env python3
"""Yardstick for the table-file benchmarks: how long Python's csv module takes to parse a file.

Usage: csv_baseline.py [--encoding NAME] FILE...
Prints, per file, the mean time (over every timed run) of csv.reader over the file's bytes (decoding included), in
milliseconds, as "FILE<TAB>MEAN_MS". The bytes are read once; only decoding and parsing are timed.
"""

import argparse
import csv
import io
import timeit


def parse(data, encoding):
    return list(csv.reader(io.StringIO(data.decode(encoding, errors="replace"), newline="")))


def mean_ms(data, encoding, min_total=0.5):
    timer = timeit.Timer(lambda: parse(data, encoding))
    number, _ = timer.autorange()  # enough runs for 0.2 s or more
    runs = max(5, int(min_total / 0.2))
    times = timer.repeat(repeat=runs, number=number)
    return sum(times) / (number * runs) * 1000.0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--encoding", default="gbk")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    for name in args.files:
        with open(name, "rb") as f:
            data = f.read()
        print(f"{name}\t{mean_ms(data, args.encoding):.4f}", flush=True)


if __name__ == "__main__":
    main()
