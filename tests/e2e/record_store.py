#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A learning record store of the tests' own: Learning Locker's statement
service (npm's xapi-statements) on a free loopback port, with a redis server
of its own on another; statements are kept in memory, so a restart forgets
them.

    record_store.py start FOLDER NODE_DIR   # starts both in the background, ready
    record_store.py stop FOLDER             # stops both and removes FOLDER

The store's xAPI endpoint is written into FOLDER/endpoint. It takes any key
and secret. CTest starts it once as a fixture for the record store suite.
"""

import os
import shutil
import signal
import socket
import subprocess
import sys
import time
import urllib.request
from pathlib import Path


class StoreFailure(Exception):
    pass


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def _wait(condition, what, timeout=30.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise StoreFailure(f"timed out waiting for {what}")
        time.sleep(0.05)


def _answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


def _about(endpoint):
    request = urllib.request.Request(endpoint + "about", headers={"X-Experience-API-Version": "1.0.3"})
    try:
        with urllib.request.urlopen(request, timeout=2) as answer:
            return answer.status == 200
    except OSError:
        return False


def _spawn(folder, name, argv, env=None, cwd=None):
    log = open(folder / f"{name}.log", "wb")
    process = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=log,
                               stderr=subprocess.STDOUT, start_new_session=True)
    with open(folder / "pids", "a", encoding="utf-8") as pids:
        pids.write(f"{process.pid}\n")
    return process


def start(folder, node_dir):
    folder = Path(folder)
    stop(folder)
    (folder / "storage").mkdir(parents=True)
    (folder / "access").mkdir()
    redis_port, store_port = _free_port(), _free_port()
    _spawn(folder, "redis", ["redis-server", "--port", str(redis_port), "--bind", "127.0.0.1", "--save", "",
                             "--appendonly", "no", "--daemonize", "no", "--dir", str(folder)])
    _wait(lambda: _answers(redis_port), "redis")
    service = Path(node_dir) / "node_modules" / "xapi-statements"
    env = dict(os.environ, AUTH_REPO="test", EVENTS_REPO="redis", MODELS_REPO="memory", STORAGE_REPO="local",
               FS_LOCAL_STORAGE_DIR=str(folder / "storage"), EXPRESS_PORT=str(store_port),
               EXPRESS_MORGAN_DIRECTORY=str(folder / "access"), REDIS_URL=f"redis://127.0.0.1:{redis_port}/0",
               WINSTON_CONSOLE_LEVEL="warning")
    node = _spawn(folder, "store", ["node", "dist/server.js"], env=env, cwd=service)
    endpoint = f"http://127.0.0.1:{store_port}/xAPI/"

    def ready():
        if node.poll() is not None:
            raise StoreFailure(f"the store ended: {(folder / 'store.log').read_text(errors='replace')}")
        return _about(endpoint)

    _wait(ready, "the store's /xAPI/about")
    (folder / "endpoint").write_text(endpoint, encoding="utf-8")


def stop(folder):
    folder = Path(folder)
    pids = folder / "pids"
    if pids.exists():
        for line in reversed(pids.read_text(encoding="utf-8").split()):
            try:
                os.killpg(int(line), signal.SIGTERM)
            except ProcessLookupError:
                pass
    shutil.rmtree(folder, ignore_errors=True)


def main():
    try:
        if sys.argv[1] == "start":
            start(sys.argv[2], sys.argv[3])
        elif sys.argv[1] == "stop":
            stop(sys.argv[2])
        else:
            raise StoreFailure(f"unknown command {sys.argv[1]}")
    except StoreFailure as failure:
        print(f"record_store.py: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
