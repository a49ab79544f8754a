#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the licence's SPDX line at the top of every source file that lacks one:

    scripts/spdx.py           adds the line where it is missing
    scripts/spdx.py --check   lists the files without one; exit status 1 if any

A file counts when git tracks it or would (untracked files that .gitignore
does not exclude), so a new file is caught before its first commit. The
line goes after a #! or <?xml line, which must stay first."""

import fnmatch
import subprocess
import sys
from pathlib import Path

LICENCE_LINE = "SPDX-License-Identifier: GPL-3.0-or-later"
MARK = "SPDX-License-Identifier:"  # any licence: the metainfo's own is CC0-1.0

# (file name, or path from the repository's root when it has a /; comment form)
COMMENT_FORMS = [
    ("*.cpp", "// {}"),
    ("*.h", "// {}"),
    ("*.py", "# {}"),
    ("*.sh", "# {}"),
    (".ci/run", "# {}"),
    ("CMakeLists.txt", "# {}"),
    ("*.cmake", "# {}"),
    ("*.supp", "# {}"),
    ("*.desktop", "# {}"),
    ("*.svg", "<!-- {} -->"),
    ("*.xml.in", "<!-- {} -->"),
    ("*.wxs", "<!-- {} -->"),
    ("*.admx", "<!-- {} -->"),
    ("*.adml", "<!-- {} -->"),
    ("*.[1-8].in", '.\\" {}'),
]

ROOT = Path(__file__).resolve().parent.parent


def comment_form(path):
    for pattern, form in COMMENT_FORMS:
        if fnmatch.fnmatchcase(path if "/" in pattern else Path(path).name, pattern):
            return form
    return None


def source_files():
    listed = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard"],
                            cwd=ROOT, capture_output=True, text=True, check=True).stdout.splitlines()
    return [(path, form) for path in sorted(set(listed)) if (form := comment_form(path)) and (ROOT / path).is_file()]


def has_line(lines):
    return any(MARK in line for line in lines[:2])


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] not in ([], ["--check"]):
        sys.exit(__doc__)
    missing = []
    for path, form in source_files():
        text = (ROOT / path).read_text(encoding="utf-8")
        lines = text.splitlines(keepends=True)
        if has_line(lines):
            continue
        missing.append(path)
        if not check:
            keep_first = 1 if lines and lines[0].startswith(("#!", "<?xml")) else 0
            lines.insert(keep_first, form.format(LICENCE_LINE) + "\n")
            (ROOT / path).write_text("".join(lines), encoding="utf-8")
    for path in missing:
        print(f"{path}: {'no SPDX line' if check else 'SPDX line added'}")
    return 1 if check and missing else 0


if __name__ == "__main__":
    sys.exit(main())
