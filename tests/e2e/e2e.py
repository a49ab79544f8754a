#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs one end-to-end road against the built program:

    e2e.py ROAD --program PATH --display N --out DIR [--screen WxH]
    e2e.py layout --out SCREENSHOTS
    e2e.py screenshots --out ROAD1_OUT

Exit status 0 when the road held, 1 with the reason on stderr when not."""

import argparse
import sys
import time

import roads
from harness import RoadFailure


def screen_size(text):
    width, height = text.lower().split("x")
    return (int(width), int(height))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("road", choices=sorted(roads.ROADS))
    parser.add_argument("--program")
    parser.add_argument("--display", type=int)
    parser.add_argument("--out", required=True)
    parser.add_argument("--screen", type=screen_size, default=(1024, 768), help="the display's size, WxH")
    # The package check's own Release build.
    parser.add_argument("--cmake", help="the cmake program (package check)")
    parser.add_argument("--cpack", help="the cpack program (package check)")
    parser.add_argument("--source", help="the source folder (package check)")
    parser.add_argument("--build", help="the Release build's folder (package check)")
    parser.add_argument("--generator", help="CMake's generator for the Release build (package check)")
    parser.add_argument("--compiler", help="the C++ compiler for the Release build (package check)")
    parser.add_argument("--launcher", help="the compiler launcher, such as ccache (package check)")
    arguments = parser.parse_args()
    started = time.monotonic()
    try:
        roads.ROADS[arguments.road](arguments)
    except RoadFailure as failure:
        print(f"{arguments.road}: FAILED: {failure}", file=sys.stderr)
        return 1
    print(f"{arguments.road}: passed in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
