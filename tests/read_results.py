#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a results folder as a teacher's tools do and prints it as JSON:
the tables the teacher's side made through Python's csv module (UTF-8 with
its byte order mark, ";" between fields), every statement line of every
run through the json module. "tables" holds every table of the folder by
its file name, those of the teachers' sets too.

    read_results.py FOLDER
"""
import csv
import json
import pathlib
import sys


def read_table(path: pathlib.Path) -> list:
    if not path.exists():
        return []
    with path.open(encoding="utf-8-sig", newline="") as f:
        return list(csv.reader(f, delimiter=";", strict=True))


def main() -> int:
    folder = pathlib.Path(sys.argv[1])
    table = folder / "ergebnisse.csv"
    out = {"bom": table.exists() and table.read_bytes().startswith(b"\xef\xbb\xbf"),
           "table": read_table(table), "unfinished": read_table(folder / "ergebnisse-unvollständig.csv"),
           "tables": {path.name: read_table(path) for path in sorted(folder.glob("ergebnisse*.csv"))},
           "statements": [], "broken": [], "runs": 0}
    for statements in sorted(folder.rglob("lauf-*.jsonl")):
        out["runs"] += 1
        text = statements.read_bytes()
        for line in text.split(b"\n")[:-1]:
            try:
                out["statements"].append(json.loads(line.decode("utf-8")))
            except (json.JSONDecodeError, UnicodeDecodeError):
                out["broken"].append(f"{statements.name}: {line[:80]!r}")
        if text and not text.endswith(b"\n"):
            out["broken"].append(f"{statements.name}: no line break at the end")
    json.dump(out, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
