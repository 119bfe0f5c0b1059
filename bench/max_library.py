#!/usr/bin/env python3
"""The largest library the exchange holds, and Python's csv module reading and writing its files.

Usage:
  max_library.py write SAMPLES_DIR OUT_DIR     writes the ten files of the largest library to OUT_DIR
  max_library.py baseline DIR [--encoding NAME]
      prints the mean time in milliseconds of csv.reader over every file of DIR (decoding included)
      followed by csv.writer writing the rows back (encoding included), all ten files in one process,
      as "csv_read_write_ms<TAB>MEAN". The bytes are read once; only decoding, parsing, writing and
      encoding are timed.

The largest library: 1024 ports, 1024 route items in 64 groups, 32 service classes of 64 items, 32
time-switch rows, 32 prefix rows, 128 wireless segments and 2048 passwords; the function table and the
two settings files are the samples'.
"""

import csv
import io
import os
import sys
import timeit

FILES = ["TP.csv", "Fun.csv", "Rtn.csv", "Srv.csv", "OFC.csv", "sys.cfg", "hivr.cfg", "Pwd.csv", "RADR.csv",
         "Skip.csv"]
ENC = "gbk"


def lines_out(rows):
    return "".join(line + "\r\n" for line in rows).encode(ENC)


def read_sample(samples, name):
    with open(os.path.join(samples, name), "rb") as f:
        return f.read().decode(ENC).replace("\r\n", "\n").split("\n")


def write_library(samples, out):
    os.makedirs(out, exist_ok=True)
    files = {}
    for name in ("Fun.csv", "sys.cfg", "hivr.cfg"):
        with open(os.path.join(samples, name), "rb") as f:
            files[name] = f.read()

    tp = read_sample(samples, "TP.csv")
    pattern = tp[1].split(",")
    rows = [tp[0]]
    for port in range(1, 1025):
        fields = list(pattern)
        fields[0] = str(port)
        fields[1] = str(10000 + port)
        fields[2] = "用户%d" % port
        rows.append(",".join(fields))
    files["TP.csv"] = lines_out(rows)

    rtn = read_sample(samples, "Rtn.csv")
    rows = [rtn[0]]
    for item in range(1, 1025):
        group = (item - 1) // 16 + 1
        name = "路由组%d" % group if (item - 1) % 16 == 0 else ""
        rows.append("%d,%d,%s,%d%02d%02dXXXX,%d,备注%d" % (item, group, name, 5, group, (item - 1) % 16, group % 8 + 1,
                                                         item))
    files["Rtn.csv"] = lines_out(rows)

    srv = read_sample(samples, "Srv.csv")
    rows = [srv[0]]
    for cls in range(1, 33):
        for item in range(1, 65):
            name = "等级%d" % cls if item == 1 else ""
            rows.append("%d,%s,%d,%d,%d,1" % (cls, name, item, item, (cls + item) % 2))
    files["Srv.csv"] = lines_out(rows)

    skip = read_sample(samples, "Skip.csv")
    rows = [skip[0]]
    for cls in range(1, 33):
        rows.append("%d,18:00-23:59,00:00-07:59,00:00-23:59,1-5,6-7,%d" % (cls, cls % 7 + 1))
    files["Skip.csv"] = lines_out(rows)

    ofc = read_sample(samples, "OFC.csv")
    rows = [ofc[0]]
    for r in range(1, 33):
        rows.append("%d,前缀%d,1,%d,本地固话" % (r, r, 10 + r))
        rows.append("%d,前缀%d,2,8,本地固话" % (r, r))
        rows.append("%d,前缀%d,3,%d,本地固话" % (r, r, r % 3 + 1))
    files["OFC.csv"] = lines_out(rows)

    files["RADR.csv"] = lines_out("9,%d00,%d99" % (13500000 + s, 13500000 + s) for s in range(128))

    pwd = read_sample(samples, "Pwd.csv")
    rows = [pwd[0]]
    for n in range(1, 2049):
        rows.append("%06d,账户%d,%06d,%d,%d" % (n, n, (n * 7919) % 1000000, n % 100, n % 32 + 1))
    files["Pwd.csv"] = lines_out(rows)

    for name in FILES:
        with open(os.path.join(out, name), "wb") as f:
            f.write(files[name])


def read_write(datas):
    for data in datas:
        rows = list(csv.reader(io.StringIO(data.decode(ENC, errors="replace"), newline="")))
        text = io.StringIO(newline="")
        csv.writer(text, lineterminator="\r\n").writerows(rows)
        text.getvalue().encode(ENC, errors="replace")


def baseline(folder, min_total=1.0):
    datas = []
    for name in FILES:
        with open(os.path.join(folder, name), "rb") as f:
            datas.append(f.read())
    timer = timeit.Timer(lambda: read_write(datas))
    number, _ = timer.autorange()  # enough runs for 0.2 s or more
    runs = max(5, int(min_total / 0.2))
    times = timer.repeat(repeat=runs, number=number)
    return min(times) / number * 1000.0


def main(argv):
    global ENC
    if len(argv) >= 2 and argv[0] == "write" and len(argv) == 3:
        write_library(argv[1], argv[2])
        return 0
    if len(argv) >= 2 and argv[0] == "baseline":
        if "--encoding" in argv:
            ENC = argv[argv.index("--encoding") + 1]
        print("csv_read_write_ms\t%.4f" % baseline(argv[1]), flush=True)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
