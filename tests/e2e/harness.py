# SPDX-License-Identifier: GPL-3.0-or-later
"""A pupil's desktop for the end-to-end roads.

A Session starts a real X server (Xvfb, 1024 x 768 unless told another size,
German keyboard map), the openbox window manager and, when asked, a private
CUPS server with a default PDF queue (private_cups.py); then it starts the
built program as a user would and drives it only
from outside, with xdotool. Every wait is on a condition (a window mapped, a
pixel colour, a file present, a process ended), polled every few tens of
milliseconds. Every process the session starts is stopped when it ends, also
on failure, and dies with the harness if the harness itself is killed.
"""

import contextlib
import ctypes
import datetime
import math
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
from pathlib import Path

import private_cups

DESIGN_WIDTH, DESIGN_HEIGHT = 1024, 768  # the display the screens are laid out on
PDF_FOLDER = Path.home() / "PDF"  # cups-pdf writes root's jobs here


class RoadFailure(Exception):
    pass


def _die_with_parent():
    # Runs in the child between fork and exec: a harness killed by CTest's
    # timeout must not leave an X server or a cupsd behind.
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def colour(value):
    """'#RRGGBB' -> (r, g, b)."""
    value = value.lstrip("#")
    return tuple(int(value[i : i + 2], 16) for i in (0, 2, 4))


def platform_colour(value):
    """A platform colour value (red + 256 green + 65536 blue) -> (r, g, b)."""
    return (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)


def _round(value):
    return math.floor(value + 0.5)


class DesignArea:
    """Where the 1024 x 768 layouts stand on a display of another size:
    scaled by s = min(W / 1024, H / 768) and centred, as the program draws them."""

    def __init__(self, width=DESIGN_WIDTH, height=DESIGN_HEIGHT):
        self.width, self.height = width, height
        self.scale = min(width / DESIGN_WIDTH, height / DESIGN_HEIGHT)
        self.left = (width - _round(self.scale * DESIGN_WIDTH)) // 2
        self.top = (height - _round(self.scale * DESIGN_HEIGHT)) // 2

    def point(self, x, y):
        """The display pixel in the middle of design pixel (x, y)."""
        return (self.left + math.floor(self.scale * (x + 0.5)), self.top + math.floor(self.scale * (y + 0.5)))

    def box(self, left, top, width, height):
        """A design rectangle on the display, each edge rounded on its own."""
        x0, y0 = self.left + _round(self.scale * left), self.top + _round(self.scale * top)
        x1, y1 = self.left + _round(self.scale * (left + width)), self.top + _round(self.scale * (top + height))
        return (x0, y0, max(1, x1 - x0), max(1, y1 - y0))

    def length(self, design):
        return max(1, math.floor(self.scale * design))


class DesignView:
    """A screenshot read in design pixels: each design pixel is the display
    pixel in its middle, and regions are the display pixels they cover."""

    def __init__(self, frame, area):
        self.frame, self.area = frame, area

    def pixel(self, x, y):
        return self.frame.pixel(*self.area.point(x, y))

    def region(self, left, top, width, height):
        return self.frame.region(*self.area.box(left, top, width, height))

    def run_length(self, x, y, rgb):
        n = 0
        while x + n < DESIGN_WIDTH and self.pixel(x + n, y) == rgb:
            n += 1
        return n

    def save_png(self, path):
        self.frame.save_png(path)


class Frame:
    """One screenshot of the whole display: pixels as (r, g, b)."""

    def __init__(self, width, height, data, stride, channels, source, kind):
        self.width, self.height = width, height
        self.data, self.stride, self.channels = data, stride, channels
        self.source, self.kind = source, kind  # the file's bytes, for saving

    @classmethod
    def from_xwd(cls, xwd):
        header = struct.unpack(">25I", xwd[:100])
        size, _, form, depth, width, height = header[:6]
        byte_order, bits_per_pixel, stride = header[7], header[11], header[12]
        masks, colours = header[14:17], header[19]
        # With a dialog open xwd reports 24 bits per pixel but still writes
        # four bytes per pixel: the line length tells.
        whole_pixels = bits_per_pixel == 32 or (bits_per_pixel == 24 and stride == 4 * width)
        if form != 2 or depth != 24 or not whole_pixels or byte_order != 0 or masks != (0xFF0000, 0xFF00, 0xFF):
            raise RoadFailure(f"unexpected screenshot format {header}")
        # Little-endian 32-bit pixels: blue, green, red, unused.
        return cls(width, height, xwd[size + 12 * colours :], stride, 4, xwd, "xwd")

    @classmethod
    def from_png(cls, path):
        ppm = subprocess.run(["convert", str(path), "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
        # The header's fields, skipping comments: magic, width, height, maxval.
        fields, offset = [], 0
        while len(fields) < 4:
            if ppm[offset : offset + 1] == b"#":
                offset = ppm.index(b"\n", offset) + 1
            elif ppm[offset : offset + 1].isspace():
                offset += 1
            else:
                end = offset
                while not ppm[end : end + 1].isspace():
                    end += 1
                fields.append(ppm[offset:end])
                offset = end
        magic, width, height, maxval = fields
        data = ppm[offset + 1 :]
        if magic != b"P6" or maxval != b"255":
            raise RoadFailure(f"unexpected picture format in {path}")
        width, height = int(width), int(height)
        return cls(width, height, data, width * 3, 3, ppm, "ppm")

    def pixel(self, x, y):
        i = y * self.stride + x * self.channels
        if self.channels == 4:
            return (self.data[i + 2], self.data[i + 1], self.data[i])
        return tuple(self.data[i : i + 3])

    def region(self, left, top, width, height):
        return b"".join(
            self.data[y * self.stride + left * self.channels : y * self.stride + (left + width) * self.channels]
            for y in range(top, top + height)
        )

    def run_length(self, x, y, rgb):
        """How many pixels from (x, y) to the right have the colour rgb."""
        n = 0
        while x + n < self.width and self.pixel(x + n, y) == rgb:
            n += 1
        return n

    def save_png(self, path):
        subprocess.run(["convert", f"{self.kind}:-", str(path)], input=self.source, check=True)


class Session(contextlib.AbstractContextManager):
    def __init__(self, display, out_dir, printer=False, screen=(DESIGN_WIDTH, DESIGN_HEIGHT)):
        self.display = display
        self.area = DesignArea(*screen)
        self.out_dir = Path(out_dir)
        self.out_dir.mkdir(parents=True, exist_ok=True)
        self.work = Path(tempfile.mkdtemp(prefix=f"melvaro-e2e-{display}-"))
        self.processes = []  # (name, Popen), in start order
        self.program = None
        self.printer = printer
        self.env = {
            key: value
            for key, value in os.environ.items()
            if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PRINTER", "LPDEST", "LC_ALL", "LC_TIME",
                           "CUPS_SERVER")
        }
        self.env.update(
            DISPLAY=f":{display}",
            # A German school desktop: the certificate's date follows these
            # regional settings.
            LANG="de_DE.UTF-8",
            XDG_CONFIG_HOME=str(self.work / "config"),
            XDG_CACHE_HOME=str(self.work / "cache"),
            XDG_DATA_HOME=str(self.work / "data"),
            XDG_RUNTIME_DIR=str(self.work / "runtime"),
        )
        (self.work / "runtime").mkdir(mode=0o700)
        self.last_click = None
        self.last_frame = None
        self.pdfs_before = set()

    # ---- processes -------------------------------------------------------

    def _spawn(self, name, argv, env=None):
        log = open(self.work / f"{name}.log", "wb")
        process = subprocess.Popen(
            argv,
            env=env or self.env,
            stdin=subprocess.DEVNULL,
            stdout=log,
            stderr=subprocess.STDOUT,
            cwd=self.work,
            preexec_fn=_die_with_parent,
        )
        self.processes.append((name, process))
        return process

    def _run(self, argv, check=True, env=None, timeout=20, cwd=None):
        # The tools' own messages in English, whatever the desktop's language.
        env = dict(env or self.env, LC_ALL="C.UTF-8")
        result = subprocess.run(argv, env=env, capture_output=True, encoding="utf-8", errors="replace",
                                timeout=timeout, cwd=cwd)
        if check and result.returncode != 0:
            raise RoadFailure(f"{' '.join(argv)} failed: {result.stderr.strip()}")
        return result

    def wait_until(self, condition, what, timeout=10.0, interval=0.02):
        deadline = time.monotonic() + timeout
        while True:
            result = condition()
            if result:
                return result
            if time.monotonic() > deadline:
                raise RoadFailure(f"timed out after {timeout} s waiting for {what}")
            time.sleep(interval)

    def __enter__(self):
        try:
            self._generate_locale()
            self._start_x()
            self._start_window_manager()
            if self.printer:
                self._start_cups()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind, value, traceback):
        if kind is not None and self.last_frame is not None:
            with contextlib.suppress(Exception):
                self.last_frame.save_png(self.out_dir / "failure.png")
        self.close()
        return False

    def close(self):
        for name, process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes.clear()
        if os.environ.get("MELVARO_E2E_KEEP"):
            print(f"logs kept in {self.work}")
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    # ---- regional settings -----------------------------------------------

    def _generate_locale(self):
        # The desktop's German settings exist in the C library only once
        # generated; setup.sh knows how, and does nothing when they exist.
        setup = Path(__file__).resolve().parents[2] / "scripts" / "setup.sh"
        command = 'source "$0" && melvaro_generate_locales "$1"'
        self._run(["bash", "-c", command, str(setup), self.env["LANG"]], timeout=600)

    # ---- X server and window manager -------------------------------------

    def _start_x(self):
        lock = Path(f"/tmp/.X{self.display}-lock")
        if lock.exists() or Path(f"/tmp/.X11-unix/X{self.display}").exists():
            raise RoadFailure(f"display :{self.display} is in use by another X server")
        xvfb = self._spawn(
            "xvfb",
            ["Xvfb", f":{self.display}", "-screen", "0", f"{self.area.width}x{self.area.height}x24", "-nolisten", "tcp", "-noreset"],
        )

        def ready():
            if xvfb.poll() is not None:
                raise RoadFailure(f"Xvfb :{self.display} ended with status {xvfb.returncode}")
            return self._run(["xdpyinfo"], check=False).returncode == 0

        self.wait_until(ready, "the X server")
        # Without -noreset the map would be lost when the last client goes.
        self._run(["setxkbmap", "de"])
        # xdotool's first key moves the keyboard over to the XTEST device,
        # which the server announces as a new keyboard map; openbox then
        # lets go of its shortcuts and grabs them again, and an Alt+F4 in
        # between reaches the program as two plain keys. One key now, before
        # anyone listens, makes that move once and for all.
        self._run(["xdotool", "key", "shift"])

    def _start_window_manager(self):
        # openbox names itself on the root window before it has grabbed its
        # keys (Alt+F4); it runs the startup command only once it is all set.
        ready = self.work / "openbox-ready"
        openbox = self._spawn("openbox", ["openbox", "--sm-disable", "--startup", f"touch {ready}"])

        def running():
            if openbox.poll() is not None:
                raise RoadFailure(f"openbox ended with status {openbox.returncode}: {self._log('openbox')}")
            return ready.exists()

        self.wait_until(running, "the window manager")

    # ---- a private CUPS server ---------------------------------------------

    def _start_cups(self):
        # A CUPS server of the tests' own, on its own socket: the roads add,
        # remove and change the default queue, which must not touch the
        # machine's printers. Under CTest it is the one the fixture started
        # (MELVARO_TEST_CUPS); a road run by hand starts one for itself.
        shared = os.environ.get("MELVARO_TEST_CUPS")
        if shared:
            self.cups = Path(shared)
        else:
            self.cups = self.work / "cups"
            os.chmod(self.work, 0o755)
            cupsd = self._spawn("cupsd", private_cups.configure(self.cups))
            try:
                private_cups.wait_until_running(self.cups, cupsd)
            except private_cups.CupsFailure as failure:
                raise RoadFailure(str(failure)) from None
        # libcups in the program and in the lp tools finds the server here,
        # as it would find the system's one through /etc/cups/client.conf.
        self.env["CUPS_SERVER"] = str(private_cups.socket_of(self.cups))
        if not shared:
            self.add_default_printer()

    def remove_default_printer(self):
        # Deleting the queue is the one way to leave CUPS without a default;
        # it comes back with the same settings through add_default_printer.
        private_cups.remove_queue(self.cups, self.env)
        self.wait_until(lambda: "no system default" in self._run(["lpstat", "-d"], check=False).stdout,
                        "CUPS to report no default printer")

    def add_default_printer(self):
        private_cups.add_default_queue(self.cups, self.env)

    def note_pdfs(self):
        self.pdfs_before = self._pdfs()

    def _pdfs(self):
        if not PDF_FOLDER.is_dir():
            return set()
        return {(p.name, p.stat().st_mtime_ns) for p in PDF_FOLDER.glob("*.pdf")}

    def wait_for_printout(self, must_contain, timeout=20.0):
        """The text of the one new PDF that holds must_contain, once its job is done."""

        def printed():
            if self._run(["lpstat", "-o"], check=False).stdout.strip():
                return None
            for name, _ in self._pdfs() - self.pdfs_before:
                path = PDF_FOLDER / name
                text = self._run(["pdftotext", "-layout", str(path), "-"], check=False)
                if text.returncode == 0 and must_contain in text.stdout:
                    return path, text.stdout
            return None

        path, text = self.wait_until(printed, "the certificate PDF", timeout=timeout, interval=0.1)
        shutil.copy(path, self.out_dir / "certificate.pdf")
        path.unlink()
        return text

    def print_jobs_done(self):
        return not self._run(["lpstat", "-o"], check=False).stdout.strip()

    # ---- the accessibility bus ---------------------------------------------

    def start_accessibility_bus(self):
        """A session bus of our own and the accessibility bus on it, as a
        desktop with a screen reader has them; programs started afterwards
        put their widgets on it."""
        socket = self.work / "session-bus"
        config = self.work / "session-bus.conf"
        # Nothing on it is started on demand: whatever serves the bus is
        # started here, so that it also ends with the session.
        config.write_text(
            "<busconfig><type>session</type>"
            f"<listen>unix:path={socket}</listen><auth>EXTERNAL</auth>"
            '<policy context="default"><allow send_destination="*" eavesdrop="true"/>'
            '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>'
        )
        bus = self._spawn("session-bus", ["dbus-daemon", "--nofork", f"--config-file={config}"])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={socket}"

        def listening():
            if bus.poll() is not None:
                raise RoadFailure(f"the session bus ended with status {bus.returncode}: {self._log('session-bus')}")
            return socket.exists()

        self.wait_until(listening, "the session bus")
        launcher = self._spawn("accessibility-bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        ask = ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
               "org.a11y.Bus.GetAddress"]

        def serving():
            if launcher.poll() is not None:
                raise RoadFailure(f"the accessibility bus ended with status {launcher.returncode}: "
                                  f"{self._log('accessibility-bus')}")
            return "unix:" in self._run(ask, check=False).stdout

        self.wait_until(serving, "the accessibility bus")
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"

    def _log(self, name):
        path = self.work / f"{name}.log"
        return path.read_text(errors="replace") if path.exists() else ""

    # ---- the program ------------------------------------------------------

    def start_program(self, argv, tracer=(), **env_overrides):
        """Starts the program, under a tracer such as strace when given one;
        the program's own process is then the tracer's child."""
        env = dict(self.env, **env_overrides)
        self.program = self._spawn("program", [*tracer, *argv], env=env)
        self.started_at = time.monotonic()
        self.program_pid = self.program.pid
        if tracer:
            def traced():
                # A tracer that ended has no child to wait for: say why.
                if self.program.poll() is not None:
                    raise RoadFailure(f"{tracer[0]} ended with status {self.program.returncode} before the "
                                      f"program was seen:\n{self.program_log()}")
                return self._run(["pgrep", "-P", str(self.program.pid)], check=False).stdout.split()[:1]

            # On a machine busy with the other suites the tracer may take a
            # while to start its child.
            self.program_pid = int(self.wait_until(traced, "the traced program", timeout=30.0)[0])

        def window():
            self.check_running()
            result = self._run(["xdotool", "search", "--onlyvisible", "--pid", str(self.program_pid)], check=False)
            return result.stdout.split()

        # A traced program under the sanitizers on a busy machine may take
        # several seconds to show its window.
        self.window = self.wait_until(window, "the program's window", timeout=30.0)[0]
        return self.program

    def wait_for_focus(self, timeout=10.0):
        """Until the window manager has given the program's window the
        keyboard: its shortcuts (Alt+F4) act on the focused window only, and
        it hands the focus over only once the program has answered."""

        def focused():
            self.check_running()
            return self._run(["xdotool", "getwindowfocus"], check=False).stdout.strip() == self.window

        self.wait_until(focused, "the keyboard focus on the program's window", timeout=timeout)

    def visible_windows(self):
        result = self._run(["xdotool", "search", "--onlyvisible", "--pid", str(self.program_pid)], check=False)
        return result.stdout.split()

    def window_geometry(self, window):
        """(left, top, width, height) of a window's inside, without its frame."""
        shell = self._run(["xdotool", "getwindowgeometry", "--shell", window]).stdout
        values = dict(line.split("=", 1) for line in shell.split())
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def clipboard(self):
        return self._run(["xclip", "-o", "-selection", "clipboard"], check=False).stdout

    def check_running(self):
        if self.program is not None and self.program.poll() is not None:
            raise RoadFailure(f"the program ended unexpectedly with status {self.program.returncode}"
                              f"\n{self.program_log()}")

    def program_log(self):
        path = self.work / "program.log"
        return path.read_text(errors="replace") if path.exists() else ""

    def wait_for_exit(self, timeout=10.0):
        try:
            return self.program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            shown = "its window still shown" if self.visible_windows() else "its window gone"
            raise RoadFailure(f"the program did not end within {timeout} s ({shown})\n{self.program_log()}") from None

    # ---- looking ------------------------------------------------------------

    def frame(self):
        """A screenshot, read in design pixels."""
        result = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True, timeout=20)
        if result.returncode != 0:
            raise RoadFailure(f"screenshot failed: {result.stderr.decode(errors='replace')}")
        self.last_frame = DesignView(Frame.from_xwd(result.stdout), self.area)
        return self.last_frame

    def imported_frame(self):
        """A screenshot through ImageMagick, which also sees dialog windows."""
        path = self.work / "imported.png"
        self._run(["import", "-window", "root", str(path)])
        self.last_frame = Frame.from_png(path)
        return self.last_frame

    def wait_for_screen(self, check, what, timeout=10.0):
        """Polls screenshots until check(frame) is true; returns that frame."""

        def seen():
            self.check_running()
            frame = self.frame()
            return frame if check(frame) else None

        return self.wait_until(seen, what, timeout=timeout, interval=0.03)

    def screenshot(self, name, frame=None):
        (frame or self.frame()).save_png(self.out_dir / name)

    # ---- acting -------------------------------------------------------------

    def xdotool(self, *args):
        self.check_running()
        self._run(["xdotool", *map(str, args)])

    # Points are design pixels; the pointer goes to where the program draws them.

    def click(self, x, y):
        # Two presses close together in time and place would be one double
        # click, and the second press of a double click is no click.
        if self.last_click:
            (lx, ly), when = self.last_click
            elapsed = time.monotonic() - when
            if abs(lx - x) < 8 and abs(ly - y) < 8 and elapsed < 0.5:
                time.sleep(0.5 - elapsed)
        self.xdotool("mousemove", *self.area.point(x, y), "click", 1)
        self.last_click = ((x, y), time.monotonic())

    def drag(self, start, end, steps=6):
        (x0, y0), (x1, y1) = self.area.point(*start), self.area.point(*end)
        command = ["mousemove", x0, y0, "mousedown", 1, "sleep", 0.03]
        for i in range(1, steps + 1):
            command += ["mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps, "sleep", 0.02]
        command += ["mouseup", 1]
        self.xdotool(*command)
        self.last_click = (end, time.monotonic())

    def type(self, text):
        self.xdotool("type", "--delay", 25, text)

    def key(self, *keys):
        self.xdotool("key", "--delay", 25, *keys)


class WaylandSession(Session):
    """weston with its headless backend instead of an X server: the program
    runs as a native Wayland client, and weston's screenshooter (allowed by
    --debug) shows what its output holds."""

    def __init__(self, out_dir, width, height):
        super().__init__(display=None, out_dir=out_dir, screen=(width, height))
        self.socket = "melvaro-e2e"
        del self.env["DISPLAY"]
        self.env.update(WAYLAND_DISPLAY=self.socket, QT_QPA_PLATFORM="wayland")

    def __enter__(self):
        try:
            weston = self._spawn(
                "weston",
                ["weston", "--backend=headless-backend.so", "--use-pixman", f"--width={self.area.width}",
                 f"--height={self.area.height}", f"--socket={self.socket}", "--debug", "--idle-time=0"],
            )

            def ready():
                if weston.poll() is not None:
                    raise RoadFailure(f"weston ended with status {weston.returncode}")
                return (self.work / "runtime" / self.socket).exists()

            self.wait_until(ready, "weston")
        except BaseException:
            self.close()
            raise
        return self

    def start_program(self, argv):
        self.program = self._spawn("program", argv)
        self.started_at = time.monotonic()
        return self.program

    def frame(self):
        for old in self.work.glob("wayland-screenshot-*.png"):
            old.unlink()
        self.check_running()
        self._run(["weston-screenshooter"], cwd=self.work)
        shots = list(self.work.glob("wayland-screenshot-*.png"))
        if len(shots) != 1:
            raise RoadFailure(f"weston-screenshooter left {len(shots)} pictures")
        frame = Frame.from_png(shots[0])
        if (frame.width, frame.height) != (self.area.width, self.area.height):
            raise RoadFailure(f"weston's output is {frame.width} x {frame.height}")
        self.last_frame = DesignView(frame, self.area)
        return self.last_frame

    def wait_for_title(self, shown, timeout=15.0):
        return self.wait_for_screen(shown, "the title screen under weston", timeout=timeout)


def today_short_german():
    """Today's date as the C library's German settings write it in short form."""
    return datetime.date.today().strftime("%d.%m.%Y")
