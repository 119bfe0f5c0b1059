#!/usr/bin/env python3
"""Writes the three language packs of data/ini from the one text table texts.tsv.

The table has four tab-separated columns: text number, Simplified Chinese, English, Traditional
Chinese. Lines starting with "#" are comments. A cell "=N" means "the same text as entry N in this
language"; use it wherever two numbers must show the same text (a field title and its column header,
an editor entry and the text the file loader shows for the same code), so the two cannot drift apart.

A cell is written to the pack exactly as it stands. The pack reader trims values, drops one pair of
enclosing quotes and removes a leading "|" from values longer than two characters, so a text that
must begin with blanks is written "|" + blanks + text, and a text may neither end with a blank nor be
wrapped in quotes.

    build_packs.py                      write data/ini/*.lan from the table
    build_packs.py --fill-traditional   first fill empty Traditional cells with opencc (s2twp)
    build_packs.py --numbers-from DOC   also (re)write the list of text numbers that DOC names
                                        (str_N and ranges "str_A to str_B" / "str_A .. str_B")
                                        into tests/support/RequiredTextNumbers.h
"""

import argparse
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLE = pathlib.Path(__file__).resolve().parent / "texts.tsv"
PACKS = [  # (column in the table, file name)
    (1, "lang_chinese.lan"),
    (2, "lang_English.lan"),
    (3, "Lang_ChineseBig5.lan"),
]
TEXT_COUNT = 1400
MAX_VALUE_BYTES = 2047
NUMBERS_HEADER = ROOT / "tests" / "support" / "RequiredTextNumbers.h"
REF = re.compile(r"^=(\d+)$")


def read_table():
    rows = {}
    order = []
    for lineno, line in enumerate(TABLE.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        cells = line.split("\t")
        if len(cells) == 3:
            cells.append("")
        if len(cells) != 4 or not cells[0].isdigit():
            sys.exit(f"{TABLE.name}:{lineno}: expected number and three texts")
        n = int(cells[0])
        if not 0 <= n < TEXT_COUNT or n in rows:
            sys.exit(f"{TABLE.name}:{lineno}: bad or repeated text number {n}")
        rows[n] = cells
        order.append(n)
    return rows, order


def write_table(rows, order):
    lines = [l for l in TABLE.read_text(encoding="utf-8").splitlines() if l.startswith("#")]
    lines += ["\t".join(rows[n]) for n in order]
    TABLE.write_text("\n".join(lines) + "\n", encoding="utf-8")


def fill_traditional(rows, order):
    todo = [n for n in order if rows[n][3] == ""]
    plain = [n for n in todo if not REF.match(rows[n][1])]
    for n in todo:
        if REF.match(rows[n][1]):
            rows[n][3] = rows[n][1]
    if plain:
        source = "\n".join(rows[n][1] for n in plain) + "\n"
        out = subprocess.run(["opencc", "-c", "s2twp.json"], input=source, capture_output=True,
                             text=True, check=True).stdout.splitlines()
        if len(out) != len(plain):
            sys.exit("opencc returned a different number of lines")
        for n, text in zip(plain, out):
            rows[n][3] = text
    print(f"filled {len(todo)} Traditional Chinese cells; read them over before committing")


def resolve(rows, n, column, seen=()):
    cell = rows[n][column]
    m = REF.match(cell)
    if not m:
        return cell
    target = int(m.group(1))
    if target not in rows or target in seen:
        sys.exit(f"str_{n}: reference {cell} does not lead to a text")
    return resolve(rows, target, column, seen + (n,))


def check_value(n, value, pack):
    where = f"{pack} str_{n}"
    if value == "":
        sys.exit(f"{where}: empty text")
    if value != value.strip():
        sys.exit(f"{where}: blanks around the text would be lost; write a leading '|' for leading blanks")
    if len(value) >= 2 and value[0] == value[-1] and value[0] in "\"'":
        sys.exit(f"{where}: a text wrapped in quotes loses them when read")
    if value.startswith("|") and len(value) <= 2:
        sys.exit(f"{where}: a bar keeps itself only in texts of one or two characters")
    if any(c in value for c in "\r\n\t"):
        sys.exit(f"{where}: line breaks and tabs cannot be stored")
    if len(value.encode("utf-8")) > MAX_VALUE_BYTES:
        sys.exit(f"{where}: longer than {MAX_VALUE_BYTES} bytes")


def write_packs(rows, order):
    for column, name in PACKS:
        out = ["[Public]"]
        for n in order:
            value = resolve(rows, n, column)
            check_value(n, value, name)
            out.append(f"str_{n}={value}")
        path = ROOT / "data" / "ini" / name
        path.write_bytes(("\r\n".join(out) + "\r\n").encode("utf-8"))
        print(f"wrote {path.relative_to(ROOT)} ({len(order)} texts)")


def numbers_named_in(document):
    text = pathlib.Path(document).read_text(encoding="utf-8")
    numbers = {int(x) for x in re.findall(r"str_(\d+)", text)}
    for first, last in re.findall(r"str_(\d+)`?\s*(?:to|\.\.)\s*`?str_(\d+)", text):
        first, last = int(first), int(last)
        if not (first == 0 and last >= 1000):  # the size of the table, not a range of texts
            numbers.update(range(first, last + 1))
    return sorted(numbers)


DESIGN_PATTERNS = [  # where a document quotes the Simplified Chinese design wording of a text
    (r'`str_(\d+)`(?: `[A-Za-z0-9_]+`)? \("([^"]+)"\)', 1, 2),
    (r'\("([^"]+)", (?:text )?`str_(\d+)`\)', 2, 1),
    (r'design caption "([^"]+)", text `str_(\d+)`', 2, 1),
    (r'\| \d+ \| `str_(\d+)` \| "([^"]+)"', 1, 2),
    (r'`str_(\d+)` "([^"]+)"', 1, 2),
]


def design_texts_in(document):
    text = pathlib.Path(document).read_text(encoding="utf-8")
    found = {}
    for pattern, number_group, text_group in DESIGN_PATTERNS:
        for m in re.finditer(pattern, text):
            wording = m.group(text_group)
            if re.search(r"\w", wording):  # a lone ":" is punctuation around a text, not its wording
                found.setdefault(int(m.group(number_group)), wording)
    return sorted(found.items())


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_numbers_header(numbers, design):
    body = ",\n".join("    " + ", ".join(str(n) for n in numbers[i:i + 16])
                      for i in range(0, len(numbers), 16))
    pairs = "\n".join(f"    {{{n}, u8{cpp_string(t)}}}," for n, t in design)
    NUMBERS_HEADER.write_text(
        "// Generated by tools/langpack/build_packs.py --numbers-from; do not edit by hand.\n"
        "// Every text number the program's documents name: each pack must give all of them a text.\n"
        "#pragma once\n\n"
        "namespace taroba_test {\n\n"
        "inline constexpr int RequiredTextNumbers[] = {\n" + body + "\n};\n\n"
        "// The Simplified Chinese design wording the documents quote for some texts.\n"
        "struct DesignText { int number; const char *text; };\n"
        "inline constexpr DesignText DesignTexts[] = {\n" + pairs + "\n};\n\n"
        "} // namespace taroba_test\n", encoding="utf-8")
    print(f"wrote {NUMBERS_HEADER.relative_to(ROOT)} ({len(numbers)} numbers)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fill-traditional", action="store_true")
    parser.add_argument("--numbers-from", metavar="DOC")
    args = parser.parse_args()

    rows, order = read_table()
    if args.fill_traditional:
        fill_traditional(rows, order)
        write_table(rows, order)
    missing = [n for n in order if rows[n][3] == ""]
    if missing:
        sys.exit(f"no Traditional Chinese text for {missing}; run with --fill-traditional")
    if args.numbers_from:
        numbers = numbers_named_in(args.numbers_from)
        absent = [n for n in numbers if n not in rows]
        if absent:
            sys.exit(f"the table has no text for {absent}")
        write_numbers_header(numbers, design_texts_in(args.numbers_from))
    write_packs(rows, order)


if __name__ == "__main__":
    main()
