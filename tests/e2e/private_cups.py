#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A CUPS server of the tests' own, on its own socket, with one default queue
"PDF" that prints into PDF files (cups-pdf, ~/PDF of the job's owner).

The tests add, stop, remove and change the default queue; on this server
that never touches the machine's own printers, default or scheduler.

    private_cups.py start FOLDER    # starts it in the background, ready
    private_cups.py stop FOLDER     # stops it and removes FOLDER

A program reaches the server through CUPS_SERVER=FOLDER/cups.sock, as it
would reach the system's one through /etc/cups/client.conf. CTest starts it
once as a fixture for the printing suite and the printing roads; the
end-to-end harness starts one of its own for a road run by hand.
"""

import os
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

QUEUE = "PDF"
# Without the pdftocairo renderer the PDF's fonts become Type 3 and
# pdftotext cannot read the text back.
QUEUE_OPTIONS = ["-v", "cups-pdf:/", "-m", "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd",
                 "-o", "PageSize=A4", "-o", "pdftops-renderer-default=pdftocairo"]


class CupsFailure(Exception):
    pass


def socket_of(folder):
    return Path(folder) / "cups.sock"


def environment(folder, base=None):
    """The environment for the lp tools and the program: this server, English messages."""
    env = dict(base if base is not None else os.environ)
    env.update(CUPS_SERVER=str(socket_of(folder)), LC_ALL="C.UTF-8")
    return env


def _tool(folder, argv, env=None, check=True):
    result = subprocess.run(argv, env=environment(folder, env), capture_output=True, encoding="utf-8",
                            errors="replace", timeout=30)
    if check and result.returncode != 0:
        raise CupsFailure(f"{' '.join(argv)} failed: {result.stderr.strip()}")
    return result


def configure(folder):
    """Writes the server's configuration into an empty FOLDER; returns cupsd's command."""
    base = Path(folder)
    for sub in ("root/ppd", "spool", "cache", "state", "log"):
        (base / sub).mkdir(parents=True)
    # The filters run as the user lp and must reach the spooled job.
    os.chmod(base, 0o755)
    for path in base.parents:
        if path.stat().st_mode & 0o001 == 0:
            raise CupsFailure(f"{path} cannot be entered by the user lp that runs the print filters")
    (base / "tmp").mkdir(mode=0o1777)
    os.chmod(base / "tmp", 0o1777)
    (base / "cups-files.conf").write_text(
        f"ServerRoot {base}/root\nRequestRoot {base}/spool\nCacheDir {base}/cache\n"
        f"StateDir {base}/state\nTempDir {base}/tmp\nAccessLog {base}/log/access_log\n"
        f"ErrorLog {base}/log/error_log\nPageLog {base}/log/page_log\nSystemGroup root\n"
    )
    (base / "cupsd.conf").write_text(
        f"Listen {socket_of(base)}\nLogLevel warn\nBrowsing No\nWebInterface No\n"
        "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
    )
    return ["cupsd", "-f", "-c", str(base / "cupsd.conf"), "-s", str(base / "cups-files.conf")]


def wait_until_running(folder, cupsd, timeout=10.0):
    """Waits for the server behind FOLDER's socket; cupsd is its Popen."""
    deadline = time.monotonic() + timeout
    while "is running" not in _tool(folder, ["lpstat", "-r"], check=False).stdout:
        if cupsd.poll() is not None:
            log = Path(folder) / "log" / "error_log"
            raise CupsFailure(f"cupsd ended with status {cupsd.returncode}: "
                              f"{log.read_text(errors='replace') if log.exists() else ''}")
        if time.monotonic() > deadline:
            raise CupsFailure(f"the CUPS server did not answer within {timeout} s")
        time.sleep(0.02)


def add_default_queue(folder, env=None):
    _tool(folder, ["lpadmin", "-p", QUEUE, "-E", *QUEUE_OPTIONS], env)
    _tool(folder, ["lpadmin", "-d", QUEUE], env)


def remove_queue(folder, env=None):
    _tool(folder, ["lpadmin", "-x", QUEUE], env)


def start(folder):
    folder = Path(folder)
    if folder.exists():
        stop(folder)  # left by a run that was killed
    command = configure(folder)
    with open(folder / "log" / "cupsd.out", "wb") as log:
        # Its own session and no pipe of ours: it outlives this command and
        # CTest does not wait for it.
        cupsd = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                 cwd=folder, start_new_session=True)
    (folder / "cupsd.pid").write_text(str(cupsd.pid))
    try:
        wait_until_running(folder, cupsd)
        add_default_queue(folder)
    except BaseException:
        stop(folder)
        raise


def stop(folder):
    folder = Path(folder)
    pid_file = folder / "cupsd.pid"
    if pid_file.exists():
        pid = int(pid_file.read_text())
        # Only a cupsd running on this folder's configuration.
        try:
            command = Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
        except OSError:
            command = []
        if command and Path(command[0].decode()).name == "cupsd" and str(folder).encode() in b" ".join(command):
            os.kill(pid, signal.SIGTERM)
            deadline = time.monotonic() + 10
            while Path(f"/proc/{pid}").exists() and time.monotonic() < deadline:
                time.sleep(0.05)
            if Path(f"/proc/{pid}").exists():
                os.kill(pid, signal.SIGKILL)
    shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        (start if sys.argv[1] == "start" else stop)(sys.argv[2])
    except CupsFailure as failure:
        print(f"private CUPS server: {failure}", file=sys.stderr)
        return 1
    print(f"CUPS_SERVER={socket_of(sys.argv[2])}" if sys.argv[1] == "start" else "stopped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
