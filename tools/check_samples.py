#!/usr/bin/env python3
"""Checks the shipped sample library and the reference tables beside the program.

What the files promise, checked without the program's own loaders:
  - every file: code page text (GBK), no byte-order mark, CR LF after every line, the last included;
  - every table read by the grid's CSV reader: the comma is the delimiter that reader picks;
  - each table in exactly the form its writer produces (columns, header ids, codes, order, quoting),
    so that opening the library and saving it again gives the same bytes (headers that a save writes
    in the language in use - ports, time switch, prefix codes - are those of the Chinese pack);
  - the rules the editors enforce (number patterns, access codes, telephone numbers, class numbers,
    time ranges, passwords), so that no value of the sample would be refused when retyped;
  - the library hangs together: classes, route groups, numbers and ports named in one file exist in
    the file that defines them.

    check_samples.py                 check data/samples and the reference tables of data/ini
    check_samples.py --library DIR   check another library folder (with data/ini of this tree)

Exit status 0 when everything holds, 1 when a check failed (each failure is printed).
"""

import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
CODEC = "gbk"
DELIMITERS = [",", ";", "#", "\t", "|", "@", "*", "-", "+", "&"]


class Report:
    def __init__(self):
        self.failures = []
        self.checked = []

    def fail(self, where, text):
        self.failures.append(f"{where}: {text}")

    def expect(self, condition, where, text):
        if not condition:
            self.fail(where, text)
        return condition


# ---------------------------------------------------------------------------------------------
# Files, lines and the CSV dialect


def find(folder, name):
    """Library files are found without regard to letter case."""
    for p in sorted(folder.iterdir()) if folder.is_dir() else []:
        if p.name.lower() == name.lower():
            return p
    return None


def read_lines(path, report):
    """The decoded lines of a file whose every line ends with CR LF; None when unusable."""
    data = path.read_bytes()
    where = path.name
    if not report.expect(data, where, "the file is empty"):
        return None
    report.expect(not data.startswith(b"\xef\xbb\xbf"), where, "starts with a UTF-8 byte-order mark")
    try:
        text = data.decode(CODEC)
    except UnicodeDecodeError as e:
        report.fail(where, f"not {CODEC} text ({e})")
        return None
    report.expect(text.endswith("\r\n"), where, "the last line does not end with CR LF")
    body = text[:-2] if text.endswith("\r\n") else text
    lines = body.split("\r\n")
    for n, line in enumerate(lines, 1):
        if "\r" in line or "\n" in line:
            report.fail(f"{where}:{n}", "a line ends with a bare CR or LF")
    return lines


def count_outside_quotes(line, ch):
    n, quoted = 0, False
    for c in line:
        if c == '"':
            quoted = not quoted
        elif c == ch and not quoted:
            n += 1
    return n


def choose_delimiter(line1, line2):
    """The grid reader's choice: equal and most frequent outside quotes, then raw, then either line."""
    for count in (lambda l, c: count_outside_quotes(l, c), lambda l, c: l.count(c)):
        best, best_n = None, 0
        for c in DELIMITERS:
            a, b = count(line1, c), count(line2, c)
            if a == b and a > best_n:
                best, best_n = c, a
        if best:
            return best
    best, best_n = ",", 0
    for c in DELIMITERS:
        n = max(line1.count(c), line2.count(c))
        if n > best_n:
            best, best_n = c, n
    return best


def split_csv(line, delimiter=","):
    cells, cell, i, n = [], "", 0, len(line)
    while True:
        if i < n and line[i] == '"':
            i += 1
            while i < n:
                if line[i] == '"':
                    if i + 1 < n and line[i + 1] == '"':
                        cell += '"'
                        i += 2
                        continue
                    i += 1
                    break
                cell += line[i]
                i += 1
            while i < n and line[i] != delimiter:
                cell += line[i]
                i += 1
        else:
            while i < n and line[i] != delimiter:
                cell += line[i]
                i += 1
        cells.append(cell.replace("\x0b", "\r\n"))
        if i >= n:
            return cells
        i += 1
        cell = ""


def grid_cell(text):
    """How the grid's CSV writer puts one cell on disk."""
    if text == "":
        return '""'
    if "," in text:
        return '"' + text.replace('"', '""').replace("\r\n", "\x0b") + '"'
    if '"' in text:
        return '"' + text.replace('"', '""') + '"'
    return text


def read_csv(path, report, header=True):
    """Rows of a table file read as the grid reads it; the comma must be the chosen delimiter."""
    lines = read_lines(path, report)
    if lines is None:
        return None
    first = lines[0]
    second = lines[1] if len(lines) > 1 else ""
    for raw in (False, True):
        # The reader may count characters or bytes; a GBK trail byte can be "@" or "|".
        a = first.encode(CODEC).decode("latin-1") if raw else first
        b = second.encode(CODEC).decode("latin-1") if raw else second
        report.expect(choose_delimiter(a, b) == ",", path.name,
                      "the CSV reader would not pick the comma as delimiter" + (" (counting bytes)" if raw else ""))
    return [split_csv(line) for line in lines]


def plain_fields(path, rows, width, report, start=0):
    """Writers that join with "," and never quote: a fixed field count and no quote characters."""
    ok = True
    for n, row in enumerate(rows[start:], start + 1):
        if len(row) != width:
            report.fail(f"{path.name}:{n}", f"{len(row)} fields, the writer puts {width}")
            ok = False
        if any('"' in c for c in row):
            report.fail(f"{path.name}:{n}", "a quote character in a file that is written without quoting")
            ok = False
    return ok


def is_int(text):
    return re.fullmatch(r"[0-9]+", text) is not None


def canonical_int(text, lo, hi):
    """A decimal number as the program writes it: no sign, no blank, no leading zero."""
    return re.fullmatch(r"[1-9][0-9]*|0", text) is not None and lo <= int(text) <= hi


def class_number(text):
    """What the class-number editors accept: 1 to 32 without a leading zero."""
    return canonical_int(text, 1, 32)


def byte_length(text):
    return len(text.encode(CODEC))


def prefix_clashes(codes):
    """Pairs (a, b) of which one begins with the other (or both equal)."""
    out = []
    items = sorted(codes, key=lambda x: x[1])
    for i, (wa, a) in enumerate(items):
        for wb, b in items[i + 1:]:
            if b.startswith(a):
                out.append((wa, a, wb, b))
            else:
                break
    return out


# ---------------------------------------------------------------------------------------------
# Language pack (for the titles the reference files share with the grids)


def read_pack(path):
    texts = {}
    for line in path.read_text(encoding="utf-8-sig").splitlines():
        m = re.match(r"\s*str_(\d+)\s*=(.*)$", line)
        if not m:
            continue
        value = m.group(2).strip()
        if len(value) >= 2 and value[0] == value[-1] == '"':
            value = value[1:-1]
        if len(value) > 2 and value.startswith("|"):
            value = value[1:]
        texts.setdefault(int(m.group(1)), value)
    return texts


# ---------------------------------------------------------------------------------------------
# Reference tables and the route and service class files

ROUTE_TITLE_KEYS = {1: 799, 2: 800, 3: 801, 4: 802, 5: 803, 6: 804}
# Grid column -> (field id, pack text set on that column by position after a language switch).
SERVICE_COLUMNS = [(1, 660), (2, 661), (6, 662), (3, 663), (5, 664), (4, 665), (10, 666)]


def check_route_fields(path, pack, report):
    rows = read_csv(path, report)
    if rows is None:
        return None
    fields = []
    plain_fields(path, rows, 2, report, start=1)
    for n, row in enumerate(rows[1:], 2):
        if len(row) >= 2 and report.expect(is_int(row[0]), f"{path.name}:{n}", "field id is not an integer"):
            fields.append((int(row[0]), row[1]))
    report.expect([f for f, _ in fields] == [1, 2, 3, 4, 5, 6], path.name,
                  "must list field ids 1 to 6 in this order (the writer puts the data in id order)")
    for fid, name in fields:
        report.expect(name and "," not in name, path.name, f"field {fid} needs a name without comma")
        key = ROUTE_TITLE_KEYS.get(fid)
        if key and pack:
            report.expect(pack.get(key) == name, path.name,
                          f"field {fid} is named {name!r}, the grid title str_{key} reads {pack.get(key)!r}")
    return dict(fields)


def check_service_fields(path, pack, report):
    rows = read_csv(path, report)
    if rows is None:
        return None
    plain_fields(path, rows, 3, report, start=1)
    fields = {}
    for n, row in enumerate(rows[1:], 2):
        where = f"{path.name}:{n}"
        if len(row) < 3 or not report.expect(is_int(row[0]) and is_int(row[2]), where, "id and column must be integers"):
            continue
        fid, name, column = int(row[0]), row[1], int(row[2])
        # Titles go to columns by line position, data by the third value: the two must agree.
        report.expect(column == n - 2, where, f"line {n} gives column {column}; titles go by position ({n - 2})")
        expected_id, key = SERVICE_COLUMNS[column] if column < len(SERVICE_COLUMNS) else (None, None)
        report.expect(fid == expected_id, where,
                      f"column {column} holds field {fid}; the titles str_660..str_666 expect field {expected_id}")
        report.expect(name and "," not in name, where, "the field needs a name without comma")
        if key and pack:
            report.expect(pack.get(key) == name, where, f"name {name!r} differs from str_{key} {pack.get(key)!r}")
        fields[fid] = name
    report.expect(sorted(fields) == [1, 2, 3, 4, 5, 6, 10], path.name, "must list field ids 1, 2, 3, 4, 5, 6 and 10")
    return fields


def check_routes(path, field_names, report):
    """A route file as the writer produces it; returns {group: name}."""
    rows = read_csv(path, report)
    if rows is None:
        return None
    name = path.name
    if field_names:
        header = ",".join(f"{field_names[i]}_{i:03d}" for i in sorted(field_names))
        report.expect(",".join(rows[0]) == header, f"{name}:1", f"header is not {header}")
    if not plain_fields(path, rows, 6, report, start=1):
        return None
    groups, patterns, last_group = {}, {}, 0
    report.expect(1 <= len(rows) - 1 <= 1024, name, "1 to 1024 route items")
    for n, (item, group, gname, pattern, target, remark) in enumerate(rows[1:], 1):
        where = f"{name}:{n + 1}"
        report.expect(item == str(n), where, f"item number {item!r}, the writer counts {n}")
        if not report.expect(canonical_int(group, 1, 64), where, f"group {group!r} is not 1 to 64"):
            continue
        g = int(group)
        report.expect(g >= last_group, where, "lines are not ordered by group")
        first = g not in groups
        if first:
            report.expect(gname != "", where, f"group {g} starts without its name")
            groups[g] = gname
        else:
            report.expect(gname == "", where, "a group name on a line that does not start its group")
        last_group = g
        report.expect(pattern != "", where, "empty number pattern (the writer drops such items)")
        report.expect(byte_length(pattern) <= 20, where, "number pattern longer than 20 bytes")
        report.expect(re.fullmatch(r"[0-9*#]*X*", pattern) is not None, where,
                      f"number pattern {pattern!r}: digits, * and #, then trailing X")
        stem = pattern.rstrip("X")
        if stem in patterns:
            report.fail(where, f"pattern {pattern} repeats {patterns[stem]} once trailing X are stripped")
        patterns[stem] = pattern
    return groups


def check_service_classes(path, field_names, route_groups, report):
    """A service class file as the writer produces it; returns the class numbers it defines."""
    rows = read_csv(path, report)
    if rows is None:
        return None
    name = path.name
    if field_names:
        header = ",".join(f"{field_names[i]}_{i:03d}" for i in (1, 2, 5, 3, 4, 6))
        report.expect(",".join(rows[0]) == header, f"{name}:1", f"header is not {header}")
    if not plain_fields(path, rows, 6, report, start=1):
        return None
    classes, last = {}, (0, 0)
    for n, (cls, cname, item, group, item_flag, class_flag) in enumerate(rows[1:], 2):
        where = f"{name}:{n}"
        if not (report.expect(canonical_int(cls, 1, 32), where, f"class {cls!r} is not 1 to 32")
                and report.expect(canonical_int(item, 1, 64), where, f"item {item!r} is not 1 to 64")):
            continue
        key = (int(cls), int(item))
        report.expect(key > last, where, "lines are not ordered by class and item, or repeat an item")
        last = key
        report.expect(canonical_int(group, 1, 64), where, f"route group {group!r} is not 1 to 64")
        if route_groups is not None and group.isdigit():
            report.expect(int(group) in route_groups, where, f"route group {group} is not in the route file")
        report.expect(item_flag in ("0", "1"), where, f"item flag {item_flag!r} is not 0 or 1")
        report.expect(class_flag in ("0", "1"), where, f"class flag {class_flag!r} is not 0 or 1")
        c = int(cls)
        if c not in classes:
            report.expect(cname != "", where, f"class {c} starts without its name")
            classes[c] = class_flag
        else:
            report.expect(cname == "", where, "a class name on a line that does not start its class")
            report.expect(class_flag == classes[c], where, "the class flag changes within the class")
    return set(classes)


# ---------------------------------------------------------------------------------------------
# The other tables of a library


def check_functions(path, report):
    rows = read_csv(path, report)
    if rows is None:
        return []
    lines = read_lines(path, report) or []
    for n, (row, line) in enumerate(zip(rows, lines), 1):
        where = f"{path.name}:{n}"
        report.expect(len(row) == 3, where, f"{len(row)} fields; the function table keeps exactly three")
        report.expect(",".join(grid_cell(c) for c in row[:3]) == line, where,
                      "not in the grid writer's form (an empty cell is written \"\")")
    codes = []
    for r, row in enumerate(rows[1:], 1):
        where = f"{path.name}:{r + 1}"
        code = row[1] if len(row) > 1 else ""
        if not report.expect(code != "", where, "empty access code"):
            continue
        report.expect(re.fullmatch(r"[0-9#*]+", code) is not None, where, f"access code {code!r}: digits, # and *")
        if r != 11:
            report.expect(code[0] in "#*", where, f"access code {code!r} must begin with # or * (only data row 11 may not)")
        codes.append((row[0], code))
    report.expect(len(rows) - 1 >= 11, path.name, "fewer than 11 functions: data row 11 is the outside-line code")
    for fa, a, fb, b in prefix_clashes(codes):
        report.fail(path.name, f"access codes clash: {fa} {a} and {fb} {b}")
    keys = [k for k, _ in codes]
    report.expect(len(keys) == len(set(keys)), path.name, "a function key appears twice")
    return codes


def time_range(text):
    m = re.fullmatch(r"([01]?[0-9]|2[0-3]):([0-5][0-9])-([01]?[0-9]|2[0-3]):([0-5][0-9])", text)
    return m is not None and len(text) >= 9


def check_time_switch(path, pack, classes, report):
    rows = read_csv(path, report)
    if rows is None or not plain_fields(path, rows, 7, report):
        return
    for k, cell in enumerate(rows[0], 1):
        title = pack.get(839 + k, "") if pack else cell[:-4]
        report.expect(cell == f"{title}_{k:03d}", f"{path.name}:1", f"header cell {k} is not {title}_{k:03d}")
    report.expect(len(rows) >= 3, path.name, "lines 2 and 3 (time and weekday ranges) are always written")
    report.expect(len(rows) - 3 <= 32, path.name, "more than 32 class lines")
    for n, row in enumerate(rows[1:], 2):
        where = f"{path.name}:{n}"
        if n == 2:
            report.expect(row[0] == "1", where, "the time-range line starts with 1")
            for cell in row[1:]:
                report.expect(cell == "" or time_range(cell), where, f"time range {cell!r} (H:MM-H:MM, 24 hours)")
        elif n == 3:
            report.expect(row[0] == "2", where, "the weekday line starts with 2")
            for cell in row[1:]:
                report.expect(cell == "" or re.fullmatch(r"[1-7]-[1-7]", cell), where, f"weekday range {cell!r}")
        else:
            if not report.expect(canonical_int(row[0], 3, 34), where, "a class line starts with its class plus 2"):
                continue
            for cell in [str(int(row[0]) - 2)] + row[1:]:
                if cell == "":
                    continue
                if report.expect(class_number(cell), where, f"class {cell!r} is not 1 to 32") and classes is not None:
                    report.expect(int(cell) in classes, where, f"class {cell} is not in the service class file")


def check_prefix_codes(path, pack, report):
    rows = read_csv(path, report)
    if rows is None or not plain_fields(path, rows, 5, report, start=1):
        return
    if pack:
        report.expect(",".join(rows[0]) == pack.get(429), f"{path.name}:1", "the header is the text str_429")
    body = rows[1:]
    report.expect(len(body) % 3 == 0, path.name, "each prefix code row takes three lines")
    last = 0
    for i in range(0, len(body) - len(body) % 3, 3):
        trio = body[i:i + 3]
        where = f"{path.name}:{i + 2}"
        r = trio[0][0]
        if not report.expect(canonical_int(r, 1, 32), where, f"row number {r!r} is not 1 to 32"):
            continue
        report.expect(int(r) > last, where, "rows are not in ascending order or repeat")
        last = int(r)
        report.expect([t[2] for t in trio] == ["1", "2", "3"], where, "the three lines carry attributes 1, 2, 3")
        report.expect(all(t[0] == r and t[1] == trio[0][1] and t[4] == trio[0][4] for t in trio), where,
                      "row number, name and remark are repeated on all three lines")
        report.expect(trio[2][3] in ("1", "2", "3"), where, f"kind code {trio[2][3]!r} (the writer puts 1, 2 or 3)")
        report.expect(trio[0][3] != "" or trio[1][3] != "", where, "a row with neither prefix nor length")


def check_wireless_routes(path, report):
    rows = read_csv(path, report)
    if rows is None or not plain_fields(path, rows, 3, report):
        return
    report.expect(1 <= len(rows) <= 128, path.name, "1 to 128 segments")
    for n, (prefix, first, last) in enumerate(rows, 1):
        where = f"{path.name}:{n}"
        if report.expect(all(re.fullmatch(r"[0-9]+", c) for c in (prefix, first, last)), where, "digits only"):
            report.expect(len(first) == len(last) and first <= last, where, "the segment runs backwards")


PWD_HEADER = "编号_001,名称_002,密码_003,充值话费_004,服务等级_005"


def check_passwords(path, classes, report):
    rows = read_csv(path, report)
    if rows is None:
        return
    report.expect(",".join(rows[0]) == PWD_HEADER, f"{path.name}:1", "the fixed header of the password file")
    if not plain_fields(path, rows, 5, report, start=1):
        return
    last, seen = 0, {}
    for n, (entry, name, password, credit, cls) in enumerate(rows[1:], 2):
        where = f"{path.name}:{n}"
        if report.expect(re.fullmatch(r"[0-9]{6}", entry) and 1 <= int(entry) <= 2048, where, "entry 000001..002048"):
            report.expect(int(entry) > last, where, "entries not ascending or repeated")
            last = int(entry)
        report.expect(password != "", where, "an entry without password is not written")
        if password in seen:
            report.fail(where, f"password already used by entry {seen[password]}")
        seen[password] = entry
        report.expect(credit == credit.strip() and credit != "", where, "credit is written trimmed, 0 when empty")
        report.expect(cls == "" or class_number(cls), where, f"service class {cls!r} is not 1 to 32")
        if classes is not None and class_number(cls):
            report.expect(int(cls) in classes, where, f"class {cls} is not in the service class file")


# ---------------------------------------------------------------------------------------------
# Host settings


# (section, key, kind, limits); kinds: number (lo, hi or None), flag, choice n, text, vpn, classes.
SYS_KEYS = [
    ("SYSBOOT", "PHONE_LEN", "number", (1, 20)), ("SYSBOOT", "MUSIC_SOURCE_PORT", "number", None),
    ("SYSTEM_CONFIG", "BILL_ONOFF", "flag", None), ("SERVICETIME", "START_WEEK", "number", (1, 7)),
    ("SERVICETIME", "END_WEEK", "number", (1, 7)), ("SERVICETIME", "START_EVENING_SRV_HOUR", "number", (0, 23)),
    ("SERVICETIME", "START_EVENING_SRV_MINUTE", "number", (0, 59)),
    ("SERVICETIME", "END_EVENING_SRV_HOUR", "number", (0, 23)),
    ("SERVICETIME", "END_EVENING_SRV_MINUTE", "number", (0, 59)), ("SERVICETIME", "EVENING_SRV_PHONE", "text", None),
    ("CALLCONTROL", "IVRA_MODE", "choice", 4), ("USERINFO", "USERNAME", "text", None),
    ("USERINFO", "PASSWORD", "text", None), ("CALLCONTROL", "ALU_MIN_FLASH_TIME", "number", (20, 200)),
    ("CALLCONTROL", "ALU_MAX_FLASH_TIME", "number", (200, 5000)), ("CALLCONTROL", "FLASH_DIRECT_DIVERT", "zero", None),
    ("CALLCONTROL", "RING_TIMEOUT", "number", (10, 120)), ("CALLCONTROL", "DIAL_TIMEOUT", "number", (10, 90)),
    ("CALLCONTROL", "HURRY_HOOKON_TIMEOUT", "number", (10, 120)),
    ("CALLCONTROL", "DIRECT_TO_OPERATOR_ONOFF", "choice", 3), ("CALLCONTROL", "PORT_POWERSAVE_MODE", "choice", 2),
    ("CALLCONTROL", "MUSIC_RING_ONOFF", "flag", None), ("CALLCONTROL", "MUSIC_RING_MIX", "flag", None),
    ("CALLCONTROL", "BACK_MUSIC_GAIN", "number", (-24, 24)), ("CALLCONTROL", "TRUNK_RING_TIMES", "number", (1, 5)),
    ("CALLCONTROL", "TRUNK_OUT_LEN", "number", (0, 16)), ("CALLCONTROL", "TRUNK_DIAL_MODE", "flag", None),
    ("CALLCONTROL", "TRUNK_CHECK_DIAL_TONE", "flag", None), ("IVRA", "DIVPHONE", "text", None),
    ("CALLCONTROL", "USER_LOGIN_ACD_INQUEUE_ONOFF", "choice", 2),
    ("CALLCONTROL", "VIRTUAL_DIAL_TONE_ONOFF", "choice", 2), ("CALLCONTROL", "TIS_STATU_UDP_BROADCAST", "choice", 2),
    ("CALLCONTROL", "IS_TRUNK_COMM_GROUP_PRI", "choice", 2), ("CALLCONTROL", "COMM_TRUNK_GROUP", "text", None),
    ("CALLCONTROL", "PORT_INOUT_GAIN_ONOFF", "choice", 2), ("PRI", "DID_PHONE_LEN", "number", (1, 41)),
    ("PRI", "DID_PREFIX", "text", None), ("PRI", "DID_OUT_BACKFIX_LEN", "number", (0, 16)),
    ("PRI", "DID_OUT_PHONE", "text", None), ("PRI", "PRI_OUT_USER_TYPE", "text", None),
    ("PRI", "PRI_OUT_USER_CALLED_TYPE", "text", None), ("CALLCONTROL", "DIR_OUT_TRUNK", "choice", 2),
    ("CALLCONTROL", "IVR_DIAL_TIMEOUT_SER", "flag", None), ("CALLCONTROL", "VPN_CAPS", "vpn", None),
    ("CALLCONTROL", "RADIO_LONG_DISTANCE_SRVCLS", "classes", None), ("SYSTEM_CONFIG", "SERVICE_NUMBER", "text", None),
]


def check_host_settings(path, classes, report):
    """Every key of the settings page, in the form and order a save writes them into an empty file."""
    lines = read_lines(path, report)
    if lines is None:
        return {}
    values, order, section = {}, [], None
    for n, line in enumerate(lines, 1):
        where = f"{path.name}:{n}"
        m = re.fullmatch(r"\[([A-Z_]+)\]", line)
        if m:
            section = m.group(1)
            order.append((section, None))
            continue
        m = re.fullmatch(r"([A-Z_]+)=(.*)", line)
        if not report.expect(m and section, where, "neither [SECTION] nor KEY=value"):
            continue
        key, value = m.group(1), m.group(2)
        report.expect((section, key) not in values, where, f"{key} appears twice in [{section}]")
        values[(section, key)] = value
        order.append((section, key))
    # A save from an empty text adds each section at its first key and each key at the end of it.
    expected, seen = [], []
    for s, k, _, _ in SYS_KEYS:
        if s not in seen:
            seen.append(s)
    for s in seen:
        expected.append((s, None))
        expected += [(s, k) for s2, k, _, _ in SYS_KEYS if s2 == s]
    report.expect(order == expected, path.name, "sections and keys are not in the order a save writes them")
    for s, k, kind, limits in SYS_KEYS:
        where = f"{path.name} [{s}] {k}"
        if not report.expect((s, k) in values, where, "missing"):
            continue
        v = values[(s, k)]
        report.expect(v == v.strip() and not (v.startswith('"') and v.endswith('"') and len(v) > 1), where,
                      "surrounding blanks or quotes do not survive a read")
        report.expect(len(v) <= 2047, where, "longer than a profile read takes")
        if kind == "number":
            lo, hi = limits or (-10**9, 10**9)
            report.expect(re.fullmatch(r"-?(0|[1-9][0-9]*)", v) and lo <= int(v) <= hi, where,
                          f"{v!r} is not a whole number from {lo} to {hi}")
        elif kind == "flag":
            report.expect(v in ("0", "1"), where, f"{v!r}: a flag is saved as 0 or 1")
        elif kind == "zero":
            report.expect(v == "0", where, "always saved as 0")
        elif kind == "choice":
            report.expect(canonical_int(v, 0, limits - 1), where, f"{v!r} is not a choice index 0 to {limits - 1}")
        elif kind == "vpn":
            items = v.split(",")
            report.expect(len(items) == 16, where, "16 prefixes joined by 15 commas")
            report.expect(all(re.fullmatch(r"[0-9]*", i) for i in items), where, "prefixes are digits (a blank splits)")
        elif kind == "classes":
            parts = v.split(",")
            if v == ",,,,,,,":
                continue
            report.expect(len(parts) <= 8 and parts[-1] != "", where, "up to 8 classes, nothing after the last")
            for p in parts:
                if p and report.expect(class_number(p), where, f"class {p!r} is not 1 to 32") and classes is not None:
                    report.expect(int(p) in classes, where, f"class {p} is not in the service class file")
    return {k: v for (s, k), v in values.items()}


def check_script(path, report):
    lines = read_lines(path, report)
    if lines is not None:
        report.expect(any(l.strip() for l in lines) or lines == [" " * 8], path.name,
                      "an empty script is written as one line of eight spaces")


# ---------------------------------------------------------------------------------------------
# Ports

PORT_ORDER = [1, 2, 3, 4, 6, 8, 9, 10, 11, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 28, 29, 30, 35, 36,
              37, 38, 39, 26, 40, 41, 42, 43]
TITLE_KEYS = {1: 301, 2: 303, 3: 304, 4: 302, 6: 306, 8: 307, 9: 308, 10: 309, 11: 310, 13: 311, 14: 312,
              15: 313, 17: 314, 18: 315, 19: 316, 20: 317, 21: 318, 22: 319, 23: 320, 24: 321, 25: 322,
              26: 815, 28: 323, 29: 324, 30: 325, 35: 326, 36: 758, 37: 759, 38: 762, 39: 763, 40: 819,
              41: 820, 42: 822, 43: 837}
TYPES = ["", "ALU", "AMU", "DTMF", "DTEL_1", "LSTRUNK", "IVRA", "GSM1", "PRID", "PRIB", "PRIS", "RADIOD",
         "RADIOB", "RADIOM", "SS1B", "SS1S", "SS1D", "MFC"]
ALL_FIELDS = set(PORT_ORDER) - {1, 4}
TRUNK_FIELDS = {2, 3, 11, 13, 14, 18, 21, 22, 26, 28, 29, 35, 36, 37, 38, 39, 40, 41}
APPLIES = {1: ALL_FIELDS - {10, 17, 22, 42}, 2: ALL_FIELDS - {10, 42}, 16: ALL_FIELDS - {10, 42},
           4: ALL_FIELDS - {10, 22, 42}, 5: TRUNK_FIELDS, 9: TRUNK_FIELDS, 12: TRUNK_FIELDS, 14: TRUNK_FIELDS,
           6: {2, 11, 18, 21, 37}, 7: {2, 15}, 8: {2, 11, 13, 36, 37}, 11: {36},
           13: {2, 6, 9, 13, 15, 23, 36, 42}, 15: {13}}
# What the writer puts for a field whose cell is locked and therefore empty.
LOCKED_CODE = {6: "1", 10: "0", 11: "0", 13: "0", 17: "0", 20: "0", 21: "0", 22: "0", 23: "0", 24: "0",
               25: "0", 26: "0", 28: "0", 29: "0", 30: "0", 35: "1", 41: "0", 42: "0", 43: "0"}
MODE_COUNT = {5: 6, 9: 9, 14: 9, 8: 2, 12: 8, 13: 4, 15: 2}  # entries of the mode list; call modes: 8
GAINS = ["-6", "-5.5", "-5", "-4.5", "-4", "-3.5", "-3", "-2.5", "-1", "-1.5", "-0.5", "0", "0.5", "1", "1.5",
         "2", "2.5", "3", "3.5", "4", "4.5", "5", "5.5", "6"]


def port_code_ok(fid, t, code):
    """Whether code is a value the writer produces for an applicable field of type index t."""
    if fid == 6:
        return code in ("1", "2", "3", "4") if t == 13 else class_number(code)
    if fid in (8, 15):
        return re.fullmatch(r"[0-9]*", code) is not None
    if fid == 11:
        return code in ("0", "1", "2")
    if fid == 13:
        if t == 12:
            return code in ("1", "2", "3", "4", "5", "6", "8", "10")
        return canonical_int(code, 1, MODE_COUNT.get(t, 8))
    if fid == 17:
        return code == "0" or (t == 4 and code == "1")
    if fid == 18:
        # The editor of other types is a spin box 1 to 256; the cell may also stay empty.
        return re.fullmatch(r"[0-9-]*", code) is not None if t in (1, 4) else code == "" or canonical_int(code, 1, 256)
    if fid == 19:
        return canonical_int(code, 1, 256)
    if fid == 21:
        return canonical_int(code, 0, 255)
    if fid == 22:
        return code in ("1", "2") if t in (5, 9, 14) else code == "0"
    if fid == 23:
        return code in (("0", "1", "2", "3") if t == 13 else ("0", "1", "2"))
    if fid in (20, 24, 25, 26, 35, 41, 42, 43):
        return code in ("0", "1")
    if fid in (28, 29):
        return code in GAINS
    if fid == 30:
        return code in ("0", "1", "2")
    if fid in (38, 39):
        return code in ("0", "1", "2", "3")
    return "," not in code  # free text: 3, 9, 14, 36, 37, 40


def check_ports(path, pack, classes, report):
    """The port file as the exporter writes it; returns {port: (type, number, record)}."""
    rows = read_csv(path, report)
    if rows is None:
        return {}
    name = path.name
    header = [f"{pack.get(TITLE_KEYS[i], '')}_{i:03d}" for i in PORT_ORDER] if pack else None
    if header:
        report.expect(rows[0] == header, f"{name}:1", "header is not the exporter's (pack titles, ids in column order)")
    if not plain_fields(path, rows, 34, report):
        return {}
    ports, numbers, last = {}, [], 0
    for n, row in enumerate(rows[1:], 2):
        where = f"{name}:{n}"
        rec = dict(zip(PORT_ORDER, row))
        if not report.expect(canonical_int(rec[1], 1, 1024), where, f"port {rec[1]!r} is not 1 to 1024"):
            continue
        port = int(rec[1])
        report.expect(port > last, where, "ports not ascending or repeated")
        last = port
        if not report.expect(rec[4] in TYPES[1:], where, f"type code {rec[4]!r} (a port without type is not written)"):
            continue
        t = TYPES.index(rec[4])
        applies = APPLIES.get(t, set())
        number = rec[2]
        if t in (1, 4, 5, 6):
            report.expect(number != "", where, "an extension, loop trunk or operator port without number is not written")
        if number:
            report.expect(re.fullmatch(r"[0-9][0-9*#]*", number) is not None, where, f"telephone number {number!r}")
            numbers.append((f"port {port}", number))
        for fid in PORT_ORDER[2:]:
            code = rec[fid]
            if fid == 4:
                continue
            report.expect(byte_length(code) <= 20, where, f"field {fid} longer than 20 bytes")
            if fid not in applies:
                report.expect(code == LOCKED_CODE.get(fid, ""), where,
                              f"field {fid} does not apply to {rec[4]}: written {LOCKED_CODE.get(fid, '')!r}, not {code!r}")
            elif not port_code_ok(fid, t, code):
                report.fail(where, f"field {fid} of a {rec[4]} port: {code!r} is not a code the program writes")
        if classes is not None and 6 in applies and t != 13 and class_number(rec[6]):
            report.expect(int(rec[6]) in classes, where, f"service class {rec[6]} is not in the service class file")
        ports[port] = (rec[4], number, rec)
    for pa, a, pb, b in prefix_clashes(numbers):
        report.fail(name, f"telephone numbers clash: {pa} {a} and {pb} {b}")
    return ports


# ---------------------------------------------------------------------------------------------


def check_library(folder, pack, rtn_fields, srv_fields, report):
    def file(name, required=True):
        p = find(folder, name)
        if p is None and required:
            report.fail(str(folder), f"{name} is missing")
        if p is not None:
            report.checked.append(p)
        return p

    p = file("Rtn.csv")
    groups = check_routes(p, rtn_fields, report) if p else None
    p = file("Srv.csv")
    classes = check_service_classes(p, srv_fields, groups, report) if p else None
    p = file("TP.csv")
    ports = check_ports(p, pack, classes, report) if p else {}
    p = file("Fun.csv")
    codes = check_functions(p, report) if p else []
    p = file("Skip.csv", False)
    if p:
        check_time_switch(p, pack, classes, report)
    p = file("OFC.csv", False)
    if p:
        check_prefix_codes(p, pack, report)
    p = file("RADR.csv", False)
    if p:
        check_wireless_routes(p, report)
    p = file("Pwd.csv", False)
    if p:
        check_passwords(p, classes, report)
    p = file("sys.cfg")
    settings = check_host_settings(p, classes, report) if p else {}
    p = file("hivr.cfg", False)
    if p:
        check_script(p, report)

    # The library hangs together.
    numbers = {num for _, num, _ in ports.values() if num}
    for key in ("DIVPHONE", "EVENING_SRV_PHONE", "SERVICE_NUMBER"):
        v = settings.get(key, "")
        report.expect(v == "" or v in numbers, f"sys.cfg {key}", f"{v} is no port's telephone number")
    for port, (typ, _, rec) in sorted(ports.items()):
        for fid in (14, 15):
            v = rec[fid]
            report.expect(v == "" or v in numbers, f"TP.csv port {port}", f"field {fid} names {v}, no port's number")
    if "MUSIC_SOURCE_PORT" in settings and ports:
        mp = settings["MUSIC_SOURCE_PORT"]
        rec = ports.get(int(mp)) if mp.isdigit() else None
        report.expect(rec is not None and rec[0] in ("ALU", "DTEL_1") and rec[2][13] == "5",
                      "sys.cfg MUSIC_SOURCE_PORT", f"port {mp} is not an extension in call mode 5 (music source)")
    if "PHONE_LEN" in settings:
        lengths = {len(num) for typ, num, _ in ports.values() if typ in ("ALU", "DTEL_1") and num}
        report.expect(lengths <= {int(settings["PHONE_LEN"])}, "sys.cfg PHONE_LEN",
                      f"extension numbers have lengths {sorted(lengths)}")
    # An access code must not begin a telephone number, nor a number an access code.
    for fa, a, pb, b in prefix_clashes(codes + [(f"port {p}", num) for p, (_, num, _) in ports.items() if num]):
        if fa.startswith("port ") != pb.startswith("port "):
            report.fail("Fun.csv/TP.csv", f"{fa} {a} and {pb} {b}: one begins with the other")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--library", type=pathlib.Path, default=ROOT / "data" / "samples",
                        help="library folder to check (default: data/samples)")
    parser.add_argument("--ini", type=pathlib.Path, default=ROOT / "data" / "ini",
                        help="folder of the reference tables and the language packs (default: data/ini)")
    args = parser.parse_args()
    report = Report()

    pack_path = args.ini / "lang_chinese.lan"
    pack = read_pack(pack_path) if pack_path.exists() else None
    report.expect(pack is not None, str(pack_path), "missing; titles are not checked")

    rtn_fields = srv_fields = None
    ini = {n: find(args.ini, n) for n in ("Rtn_FieldsIDTbl.csv", "Rtn_Def.csv", "Srv_FieldsIDTbl.csv", "Srv_Def.csv")}
    for n, p in ini.items():
        if report.expect(p is not None, str(args.ini), f"{n} is missing"):
            report.checked.append(p)
    if ini["Rtn_FieldsIDTbl.csv"]:
        rtn_fields = check_route_fields(ini["Rtn_FieldsIDTbl.csv"], pack, report)
    if ini["Srv_FieldsIDTbl.csv"]:
        srv_fields = check_service_fields(ini["Srv_FieldsIDTbl.csv"], pack, report)
    default_groups = check_routes(ini["Rtn_Def.csv"], rtn_fields, report) if ini["Rtn_Def.csv"] else None
    if ini["Srv_Def.csv"]:
        check_service_classes(ini["Srv_Def.csv"], srv_fields, default_groups, report)

    check_library(args.library, pack, rtn_fields, srv_fields, report)

    for line in report.failures:
        print(line)
    print(f"checked {len(report.checked)} files: " +
          ("all rules hold" if not report.failures else f"{len(report.failures)} problems"))
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main())
