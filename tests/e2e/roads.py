"""The roads a pupil takes through the program, each driven from outside."""

import shutil
import subprocess
from pathlib import Path

import screens
from harness import RoadFailure, Session
from screens import centre


def expect_exit_status(session, expected=0):
    status = session.wait_for_exit()
    if status != expected:
        raise RoadFailure(f"the program ended with status {status}, not {expected}\n{session.program_log()}")


def road3(arguments):
    """Alt+F4 on the instructions uncovers the title screen, "beginnen" leads
    on again, and Alt+F4 on the title screen ends the program."""
    with Session(arguments.display, arguments.out) as session:
        session.start_program([arguments.program])
        screens.wait_for(session, 1)
        session.click(*centre(*screens.BEGINNEN))
        screens.wait_for(session, 2)
        session.key("alt+F4")
        screens.wait_for(session, 1)
        session.click(*centre(*screens.BEGINNEN))
        screens.wait_for(session, 2)
        session.key("alt+F4")
        screens.wait_for(session, 1)
        session.key("alt+F4")
        expect_exit_status(session)


def package(arguments):
    """cpack makes a .deb with the program, its desktop entry, its icon and its
    Debian dependencies; unpacked into a scratch root, the installed program
    starts and shows the title screen."""
    out = Path(arguments.out)
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    made = subprocess.run(
        [arguments.cpack, "-G", "DEB", "-B", str(out), "--config", str(Path(arguments.build) / "CPackConfig.cmake")],
        cwd=arguments.build, capture_output=True, text=True,
    )
    if made.returncode != 0:
        raise RoadFailure(f"cpack failed:\n{made.stdout}{made.stderr}")
    debs = list(out.glob("*.deb"))
    if len(debs) != 1:
        raise RoadFailure(f"cpack made {len(debs)} .deb files, not one")
    deb = debs[0]

    depends = {d.strip().split()[0] for d in dpkg_deb("-f", deb, "Depends").split(",")}
    missing = {"libqt6widgets6", "libqt6printsupport6", "libqt6svg6", "qt6-qpa-plugins", "fonts-wine", "fonts-liberation"} - depends
    if missing:
        raise RoadFailure(f"the package does not depend on {', '.join(sorted(missing))}")

    root = out / "root"
    subprocess.run(["dpkg", "-x", str(deb), str(root)], check=True)
    program = root / "usr/bin/Melvaro2"
    entry = root / "usr/share/applications/melvaro2.desktop"
    icon = root / "usr/share/icons/hicolor/scalable/apps/melvaro2.svg"
    for path in (program, entry, icon):
        if not path.is_file():
            raise RoadFailure(f"the package does not install {path.relative_to(root)}")
    fields = dict(line.split("=", 1) for line in entry.read_text().splitlines() if "=" in line)
    if fields.get("Exec") != program.name or fields.get("Icon") != icon.stem or fields.get("Name") != "Melvaro 2":
        raise RoadFailure(f"the desktop entry does not start {program.name} with icon {icon.stem}: {fields}")

    with Session(arguments.display, out) as session:
        session.start_program([str(program)])
        session.screenshot("installed-title.png", screens.wait_for(session, 1))
        session.key("alt+F4")
        expect_exit_status(session)


def dpkg_deb(*args):
    return subprocess.run(["dpkg-deb", *map(str, args)], capture_output=True, text=True, check=True).stdout


ROADS = {"road3": road3, "package": package}
