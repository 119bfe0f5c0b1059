#!/usr/bin/env python3
"""The yardstick of bench_dialplan: Python's csv module reading and writing the same password and
function files (load + save), timed with timeit on the same machine."""

import csv
import io
import timeit


def password_file():
    lines = ["编号_001,名称_002,密码_003,充值话费_004,服务等级_005"]
    for n in range(1, 2049):
        lines.append(f"{n:06d},用户{n},{100000 + n},{n % 500},{n % 32 + 1}")
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def function_file(functions):
    lines = ["功能,接入码,参数"]
    for n in range(1, functions + 1):
        lines.append(f'功能{n},*{n}#,""')
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def load_save(data):
    rows = list(csv.reader(io.StringIO(data.decode("gbk"), newline="")))
    out = io.StringIO(newline="")
    csv.writer(out, lineterminator="\r\n").writerows(rows)
    return out.getvalue().encode("gbk")


if __name__ == "__main__":
    for name, data in (("passwords 2048", password_file()), ("functions 20", function_file(20)),
                       ("functions 2048", function_file(2048))):
        runs = 200
        best = min(timeit.repeat(lambda: load_save(data), number=runs, repeat=5)) / runs
        print(f"{name}: {best * 1e6:.1f} us per load + save ({len(data)} bytes)")
