#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads what a screen reader hears of one program from the accessibility bus:

    a11y_reader.py PID

prints a JSON list of the program's showing objects, each as
{"path": [...], "role": ..., "name": ..., "description": ..., "states": [...]},
or an empty list while the program is not on the bus yet.

Runs under Debian's own Python, which has pyatspi; the end-to-end harness
may run under another one."""

import json
import sys

import pyatspi


def states_of(accessible):
    state_set = accessible.getState()
    return sorted(pyatspi.stateToString(state) for state in state_set.getStates())


def walk(accessible, path, found):
    states = states_of(accessible)
    if "showing" not in states:
        return
    found.append({
        "path": path,
        "role": accessible.getRoleName(),
        "name": accessible.name or "",
        "description": accessible.description or "",
        "states": states,
    })
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            walk(child, path + [index], found)


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is None or application.get_process_id() != pid:
            continue
        # The application itself is never "showing"; its windows are.
        for window in range(application.childCount):
            child = application.getChildAtIndex(window)
            if child is not None:
                walk(child, [window], found)
    json.dump(found, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
