#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a results folder as a teacher's tools do and prints it as JSON:
the table through Python's csv module (UTF-8 with its byte order mark,
";" between fields), every statement line through the json module.

    read_results.py FOLDER
"""
import csv
import json
import pathlib
import sys


def main() -> int:
    folder = pathlib.Path(sys.argv[1])
    table = folder / "ergebnisse.csv"
    statements = folder / "statements.jsonl"
    out = {"bom": False, "table": [], "statements": [], "broken": []}
    if table.exists():
        raw = table.read_bytes()
        out["bom"] = raw.startswith(b"\xef\xbb\xbf")
        with table.open(encoding="utf-8-sig", newline="") as f:
            out["table"] = list(csv.reader(f, delimiter=";", strict=True))
    if statements.exists():
        for line in statements.read_text(encoding="utf-8").split("\n")[:-1]:
            try:
                out["statements"].append(json.loads(line))
            except json.JSONDecodeError:
                out["broken"].append(line)
        if not statements.read_bytes().endswith(b"\n") and statements.stat().st_size:
            out["broken"].append("(no line break at the end)")
    json.dump(out, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
