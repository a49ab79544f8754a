# SPDX-License-Identifier: GPL-3.0-or-later
"""The roads a pupil takes through the program, each driven from outside."""

import csv
import json
import os
import pwd
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path
from xml.etree import ElementTree

import layout
import screens
from harness import DESIGN_HEIGHT, DESIGN_WIDTH, Frame, RoadFailure, Session, WaylandSession, today_short_german
from pupil import (CREATION_TOPS, OPTION_HEIGHT, OPTION_LEFT, STAGE_B_GAPS, TILE_C_HEIGHT, TILE_C_LEFT, KeyboardPupil,
                   Pupil)
from screens import centre

# A name with umlauts and ß, as a pupil types it on a German keyboard.
NAME = "Jürgen Öhl-Weißäcker"

GRADES = [  # seconds per question up to, sentence
    (3, "Das entspricht der Note eins"),
    (5, "Das entspricht der Note eins-zwei"),
    (8, "Das entspricht der Note zwei-drei"),
    (11, "Das entspricht der Note drei-vier"),
    (14, "Das entspricht der Note vier-fünf"),
    (18, "Das entspricht der Note fünf"),
    (22, "Das entspricht der Note fünf-sechs"),
    (130, "Das entspricht der Note sechs"),
]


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


def grade(per_question):
    return next(sentence for limit, sentence in GRADES if per_question <= limit)


def through_all_stages(pupil):
    started = pupil.begin()
    pupil.through_introduction()
    pupil.stage_a()
    pupil.stage_b()
    pupil.stage_c()
    pupil.stage_d()
    return started


def expect_certificate(text, seconds):
    """The nine lines of the printed certificate, in order. seconds is the
    range the clock can have counted by the press of "Ergebnis:"."""
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    per_question = {s // 44 for s in seconds}
    expected = [today_short_german(), NAME, "hat beim heutigen Übungsprogramm", "Melvaro 2 intensiv",
                "für die richtige Beantwortung einer Frage:", None, "Sekunden benötigt.", None, NAME]
    if len(lines) != 9:
        raise RoadFailure(f"the certificate has {len(lines)} lines, not 9:\n{text}")
    for number, (line, want) in enumerate(zip(lines, expected), start=1):
        if want is not None and line != want:
            raise RoadFailure(f"line {number} of the certificate is {line!r}, not {want!r}")
    if not lines[5].isdigit() or int(lines[5]) not in per_question:
        raise RoadFailure(f"line 6 of the certificate is {lines[5]!r}, not one of {sorted(per_question)}")
    if lines[7] != grade(int(lines[5])):
        raise RoadFailure(f"line 8 of the certificate is {lines[7]!r}, not {grade(int(lines[5]))!r}")


def print_certificate(session, pupil):
    """TAB into the name field, type the name, "drucken": the PDF's text."""
    session.key("Tab")
    session.type(NAME)
    session.note_pdfs()
    pupil.click(screens.DRUCKEN)
    text = session.wait_for_printout(NAME)
    # A finished printout takes its button away.
    session.wait_for_screen(lambda f: not screens.drucken_shown(f), "\"drucken\" to disappear")
    return text


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    path.mkdir(parents=True)
    return path


def expect_every_screen(shots):
    if len(list(shots.glob("*.png"))) != 13:
        raise RoadFailure(f"{len(list(shots.glob('*.png')))} screenshots taken, not 13")


def road1(arguments):
    """All answers right, the result, the certificate printed with a name
    typed after TAB, "beenden"; one screenshot of every screen. On a display
    of another size the screenshots are compared with the layouts too."""
    shots = fresh_folder(Path(arguments.out) / "screens")
    with Session(arguments.display, arguments.out, printer=True, screen=arguments.screen) as session:
        session.start_program([arguments.program])
        pupil = Pupil(session, shots)
        started = through_all_stages(pupil)
        asked = pupil.ask_result()
        elapsed = asked - started
        pupil.to_certificate()
        text = print_certificate(session, pupil)
        pupil.click(screens.BEENDEN)
        expect_exit_status(session)
    # The clock counts whole ticks from "beginnen"; allow for the time a
    # click takes to arrive.
    expect_certificate(text, range(int(elapsed) - 2, int(elapsed) + 2))
    expect_every_screen(shots)
    if session.area.scale != 1 or session.area.left or session.area.top:
        layout.check(shots)


def tour(arguments):
    """Every screen on a display of the given size, all answers right, out
    through "beenden": a screenshot of each, and the title, Stage B and
    Stage D compared with their layouts, scaled and centred."""
    shots = fresh_folder(Path(arguments.out) / "screens")
    with Session(arguments.display, arguments.out, screen=arguments.screen) as session:
        session.start_program([arguments.program])
        pupil = Pupil(session, shots)
        through_all_stages(pupil)
        pupil.ask_result()
        pupil.to_certificate()
        pupil.click(screens.BEENDEN)
        expect_exit_status(session)
    expect_every_screen(shots)
    layout.check(shots)


def wayland(arguments):
    """Under weston's headless backend the program is a native Wayland
    client: it comes up full screen with the title screen, scaled and
    centred, as weston's own screenshot of its output shows."""
    out = fresh_folder(Path(arguments.out))
    width, height = arguments.screen
    with WaylandSession(out, width, height) as session:
        session.start_program([arguments.program])
        shot = session.wait_for_title(lambda frame: not layout.title(frame))
        shot.save_png(out / "01-title.png")
        faults = layout.title(shot)
        if faults:
            raise RoadFailure("the title screen differs from its layout:\n" + "\n".join(faults))


def road5(arguments):
    """Road 1 with the keyboard alone: all answers right, the certificate
    printed with a name typed after TAB, "beenden", not one mouse event."""
    with Session(arguments.display, arguments.out, printer=True) as session:
        session.start_program([arguments.program])

        def no_mouse(*_):
            raise RoadFailure("a mouse event on the keyboard road")

        session.click = session.drag = no_mouse
        pupil = KeyboardPupil(session)
        started = through_all_stages(pupil)
        elapsed = pupil.ask_result() - started
        pupil.to_certificate()
        session.key("Tab")
        session.type(NAME)
        session.note_pdfs()
        session.key("shift+Tab", "Return")  # "drucken"
        text = session.wait_for_printout(NAME)
        session.wait_for_screen(lambda f: not screens.drucken_shown(f), "\"drucken\" to disappear")
        session.key("Tab", "Tab", "Return")  # past the name field: "beenden"
        expect_exit_status(session)
    expect_certificate(text, range(int(elapsed) - 2, int(elapsed) + 2))


# The kinds of mistake as the table's last columns name them, in order.
MISTAKE_KINDS = ["Groß- und Kleinschreibung", "das oder dass", "s, ss oder ß", "doppelter Mitlaut", "Dehnung",
                 "Auslaut", "ä oder e, äu oder eu", "Fremdwort", "getrennt oder zusammen", "Zeichensetzung",
                 "Buchstabe fehlt", "Buchstabe zu viel", "Buchstaben vertauscht", "sonstiger Fehler"]


def road_results(arguments):
    """Road 1 with --results and the third sentence of Stage A answered
    wrong: the folder holds the run's own files, which the teacher's
    --auswertung makes into the run's row as a spreadsheet reads it, every
    answer and the run's end as statements, and the certificate as PDF."""
    folder = fresh_folder(Path(arguments.out) / "ergebnisse")
    with Session(arguments.display, arguments.out, printer=True) as session:
        session.start_program([arguments.program, "--results", str(folder)])
        pupil = Pupil(session)
        pupil.begin()
        pupil.through_introduction()
        pupil.stage_a(wrong=(3,))
        pupil.stage_b()
        pupil.stage_c()
        pupil.stage_d()
        pupil.ask_result()
        pupil.to_certificate()
        printed = print_certificate(session, pupil)
        pupil.click(screens.BEENDEN)
        expect_exit_status(session)

    # The run's files are its owner's alone (the folder hands on no group).
    exposed = {p.name: oct(p.stat().st_mode & 0o777) for p in folder.iterdir() if p.stat().st_mode & 0o077}
    if exposed:
        raise RoadFailure(f"files readable by others: {exposed}")

    # The teacher's side, without a display.
    teacher = dict(os.environ)
    teacher.pop("DISPLAY", None)
    teacher.pop("QT_QPA_PLATFORM", None)
    subprocess.run([arguments.program, "--auswertung", str(folder)], env=teacher, check=True,
                   stdout=subprocess.DEVNULL)
    with (folder / "ergebnisse.csv").open(encoding="utf-8-sig", newline="") as table:
        reader = csv.DictReader(table, delimiter=";", strict=True)
        rows = list(reader)
        header = reader.fieldnames
    if len(rows) != 1:
        raise RoadFailure(f"ergebnisse.csv has {len(rows)} rows, not 1")
    row = rows[0]
    # After every column of before, the kinds of mistake, each with its count.
    if header[header.index("Konto") + 1:] != MISTAKE_KINDS:
        raise RoadFailure(f"ergebnisse.csv: the columns after Konto are {header[header.index('Konto') + 1:]}")
    made = [kind for kind in MISTAKE_KINDS if row[kind] != "0"]
    if not made or any(row[kind] != "1" for kind in made):
        raise RoadFailure(f"ergebnisse.csv: one wrong answer, kinds {[(k, row[k]) for k in MISTAKE_KINDS]}")
    expected = {"Name": NAME, "Datum": today_short_german(), "A Durchgänge": "1", "A Punkte": "14", "A3": "0",
                "A4": "1", "B Punkte": "14", "C Punkte": "15", "D Punkte": "14", "D14": "1",
                "Konto": pwd.getpwuid(os.geteuid()).pw_name}
    wrong = {column: (row.get(column), value) for column, value in expected.items() if row.get(column) != value}
    if wrong:
        raise RoadFailure(f"ergebnisse.csv: (found, expected) {wrong}")
    per_question = int(row["Sekunden"]) // 44
    if row["Sekunden pro Frage"] != str(per_question) or grade(per_question) != f"Das entspricht der Note {row['Note']}":
        raise RoadFailure(f"ergebnisse.csv: {row['Sekunden']} s, {row['Sekunden pro Frage']} per question, {row['Note']}")

    statement_files = list(folder.glob("lauf-*.jsonl"))
    if len(statement_files) != 1:
        raise RoadFailure(f"not one statements file: {sorted(p.name for p in folder.iterdir())}")
    statements = [json.loads(line) for line in statement_files[0].read_text(encoding="utf-8").splitlines()]
    if len(statements) != 15 + 14 + 15 + 14 + 1:
        raise RoadFailure(f"{len(statements)} statements, not {15 + 14 + 15 + 14 + 1}")
    wrong_answers = [s for s in statements if s["result"].get("success") is False]
    if len(wrong_answers) != 1 or wrong_answers[0]["result"].get("extensions", {}).get(
            "https://example.org/melvaro2/fehlerarten") != made:
        raise RoadFailure(f"the wrong answer's statement does not name its kinds {made}: {wrong_answers}")
    if {s["context"]["registration"] for s in statements} != {row["Lauf"]}:
        raise RoadFailure("the statements do not share the run's registration")
    if statements[-1]["verb"]["id"] != "http://adlnet.gov/expapi/verbs/completed" \
            or statements[-1]["actor"].get("name") != NAME:
        raise RoadFailure(f"the last statement is not the run's end with the name: {statements[-1]}")

    pdf = folder / f"Urkunde {NAME} {today_short_german()}.pdf"
    if not pdf.exists():
        raise RoadFailure(f"no {pdf.name} in the folder: {sorted(p.name for p in folder.iterdir())}")
    kept = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], capture_output=True, encoding="utf-8",
                          check=True).stdout
    if [line.strip() for line in kept.splitlines() if line.strip()] != \
            [line.strip() for line in printed.splitlines() if line.strip()]:
        raise RoadFailure(f"the PDF in the folder differs from the printed page:\n{kept}\n---\n{printed}")


# "meine Wörter üben" on the title screen, below "beginnen".
WORDS_BUTTON = (480, 424, 129, 33)


def words_box(folder, forms=False):
    """The words added to the box, in the order the journals hold them;
    with forms, each with the form the pupil wrote."""
    added = []
    for journal in sorted(folder.glob("woerter-*.txt")):
        for line in journal.read_text(encoding="utf-8").splitlines():
            fields = line.split("\t")
            if len(fields) == 6 and fields[1] == "neu":
                added.append((fields[2], fields[5]) if forms else fields[2])
    return added


def asked_answer(right, wrong):
    """What the practice asks to be typed for a word: a sentence's comma
    belongs to the sentence shown, unless leaving it out was the mistake."""
    def without_comma(form):
        return form[1:].strip() if form.startswith(",") else form.strip()
    comma_was_the_mistake = wrong.strip() != right.strip() and without_comma(wrong) == without_comma(right)
    return right if comma_was_the_mistake else without_comma(right)


def road_words(arguments):
    """Each pupil's own words under a faked clock: a road with a sentence of
    Stage A and a word of Stage D answered wrong leaves both in the box;
    the next start that day offers "meine Wörter üben", which asks exactly
    those two, and once they are answered right the title offers nothing
    more that day; two days later (the second compartment's one day
    passed) it offers them again."""
    work = Path(arguments.out)
    folder = fresh_folder(work / "woerter")
    config = fresh_folder(work / "config") / "Melvaro2"
    config.mkdir()
    (config / "Melvaro2.conf").write_text(f"[lernwoerter]\nordner={folder}\n", encoding="utf-8")

    # Each start later than the one before: the faked clock starts anew.
    def start(session, day, hour):
        env = dict(XDG_CONFIG_HOME=str(work / "config"), FAKETIME_DONT_FAKE_MONOTONIC="1",
                   ASAN_OPTIONS=session.env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
        session.start_program([arguments.program], tracer=("faketime", "-f", f"@{day} {hour:02}:00:00"), **env)

    def offered(frame):
        return frame.pixel(*centre(*WORDS_BUTTON)) != screens.BACKGROUND[1]

    with Session(arguments.display, arguments.out) as session:
        start(session, "2027-01-04", 8)
        pupil = Pupil(session)
        frame = pupil.see(1)
        if offered(frame):
            raise RoadFailure("an empty box offers its words")
        pupil.begin()
        pupil.through_introduction()
        pupil.stage_a(wrong=(3,))
        pupil.stage_b()
        pupil.stage_c()
        pupil.stage_d(wrong=(1,))
        pupil.see(12)
        # Each word reached the box as it was answered; the end of the
        # program takes nothing more.
        session.program.terminate()
        session.program.wait(timeout=10)
    added = words_box(folder)
    if added != ["Interesse", ", das", "Ära"]:
        raise RoadFailure(f"the box holds {added}, not the practice's form, a sentence's form and Ära")

    with Session(arguments.display, arguments.out) as session:
        start(session, "2027-01-04", 10)
        frame = screens.wait_for(session, 1)
        if not offered(frame):
            raise RoadFailure("the title does not offer the due words")
        session.screenshot("words-title.png", frame)
        session.click(*centre(*WORDS_BUTTON))
        # Which wrong option Stage A's third sentence offered first is drawn
        # at random: "das" for ", das" asks the comma with the word, ", daß"
        # asks "das" in the sentence with its comma.
        for number, (word, wrong) in enumerate(words_box(folder, forms=True), start=1):
            session.wait_until(lambda: not screens.SHOWS[1](session.frame()), f"word {number}")
            session.screenshot(f"words-asked-{number}.png")
            session.type(asked_answer(word, wrong))
            session.key("Return")
            time.sleep(0.3)
            session.screenshot(f"words-judged-{number}.png")
            session.key("Return")
        time.sleep(0.5)
        session.screenshot("words-end.png")
        session.key("Return")
        frame = screens.wait_for(session, 1)
        if offered(frame):
            raise RoadFailure("the title still offers words answered right today")
        session.program.terminate()
        session.program.wait(timeout=10)

    for day, due in (("2027-01-04", False), ("2027-01-06", True)):
        with Session(arguments.display, arguments.out) as session:
            start(session, day, 12)
            frame = screens.wait_for(session, 1)
            if offered(frame) != due:
                raise RoadFailure(f"on {day} the title {'does not offer' if due else 'offers'} the words")
            session.program.terminate()
            session.program.wait(timeout=10)


def overview_window(arguments):
    """The teacher's menu entry: Qt's folder dialog takes a folder of runs
    typed into it, the table and the class overview are written there, the
    notice says where, and the program ends."""
    # The dialog opens in the documents folder, where the pupil's folder is
    # typed by its name: a long path typed under load races the dialog's
    # completer, which then takes keys of its own.
    home = fresh_folder(Path(arguments.out) / "home")
    folder = fresh_folder(home / "Documents" / "klasse 5a")
    for number, name in enumerate(["Anna", "Ben"], start=1):
        run = {"programm": "Melvaro2", "lauf": f"00000000-0000-4000-8000-00000000000{number}",
               "übung": "Melvaro 2 intensiv", "begonnen": "2026-12-16T08:00:00.000+01:00", "name": name,
               "beendet": True, "antworten": [{"teil": "A", "durchgang": 1, "frage": 1, "antwort": "Das",
                                                "richtig": number == 1, "zeit": "2026-12-16T08:01:00.000+01:00"}],
               "urteile": [], "ergebnis": {"sekunden": 300, "zeit": "2026-12-16T08:05:00.000+01:00"}}
        (folder / f"lauf-{number}.json").write_text(json.dumps(run, ensure_ascii=False), encoding="utf-8")
    with Session(arguments.display, arguments.out) as session:
        # No viewer on the test machine: opening the overview goes nowhere.
        session.start_program([arguments.program, "--auswertung-fenster"], BROWSER="true", HOME=str(home))
        session.wait_for_focus()
        session.key("ctrl+a")
        session.type(folder.name)
        session.screenshot("dialog.png", session.imported_frame())
        session.key("Return")
        overview = folder / "Klassenübersicht.pdf"
        session.wait_until(overview.exists, "the class overview", timeout=30)
        session.wait_until(lambda: len(session.visible_windows()) == 1, "the notice", timeout=10)
        session.screenshot("notice.png", session.imported_frame())
        session.key("Return")
        if session.wait_for_exit() != 0:
            raise RoadFailure(f"the program ended with {session.program.returncode}\n{session.program_log()}")
    text = subprocess.run(["pdftotext", "-layout", str(overview), "-"], capture_output=True, encoding="utf-8",
                          check=True).stdout
    for expected in ("Klassenübersicht: Melvaro 2 intensiv", "Anna", "Ben", "A1"):
        if expected not in text:
            raise RoadFailure(f"{expected!r} not in the class overview:\n{text}")
    if not (folder / "ergebnisse.csv").exists():
        raise RoadFailure("no ergebnisse.csv beside the overview")


def preview_window(arguments):
    """The preview's menu entry: Qt's file dialog takes a set typed into it,
    its preview is written beside it without a window of the pages on the
    display, and the program ends; started again on the same set (as
    "Öffnen mit" starts it), Qt's dialog asks where the new preview goes
    rather than replacing the one there."""
    home = fresh_folder(Path(arguments.out) / "home")
    documents = fresh_folder(home / "Documents")
    shutil.copy(Path(__file__).parents[2] / "uebungen" / "s-ss-sz.txt", documents / "s-ss-sz.txt")
    first = documents / "s-ss-sz (Vorschau).pdf"
    with Session(arguments.display, arguments.out) as session:
        # No viewer on the test machine: opening the preview goes nowhere.
        session.start_program([arguments.program, "--vorschau-fenster"], BROWSER="true", HOME=str(home))
        session.wait_for_focus()
        session.key("ctrl+a")
        session.type("s-ss-sz.txt")
        session.screenshot("dialog.png", session.imported_frame())
        session.key("Return")
        session.wait_until(first.exists, "the preview", timeout=60)
        if session.wait_for_exit() != 0:
            raise RoadFailure(f"the program ended with {session.program.returncode}\n{session.program_log()}")
    kept = first.read_bytes()
    with Session(arguments.display, arguments.out) as session:
        session.start_program([arguments.program, "--vorschau-fenster", str(documents / "s-ss-sz.txt")],
                              BROWSER="true", HOME=str(home))
        session.wait_for_focus()
        session.key("ctrl+a")
        session.type("zweite.pdf")
        session.screenshot("save-dialog.png", session.imported_frame())
        session.key("Return")
        second = documents / "zweite.pdf"
        session.wait_until(second.exists, "the second preview", timeout=60)
        if session.wait_for_exit() != 0:
            raise RoadFailure(f"the program ended with {session.program.returncode}\n{session.program_log()}")
    if first.read_bytes() != kept:
        raise RoadFailure("the first preview was replaced unasked")
    for pdf in (first, second):
        text = subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, encoding="utf-8",
                              check=True).stdout
        for expected in ("Befunde der Prüfung", "Seite 2: Titel", "s, ss oder ß? Klasse 5 und 6",
                         "Urkunde, wie sie gedruckt wird"):
            if expected not in text:
                raise RoadFailure(f"{expected!r} not in {pdf.name}:\n{text}")


def road_private(arguments):
    """Road 1 with no settings and no options, its home and every folder of
    its own empty: when it has ended they are empty still, and it opened no
    network socket (strace sees every socket it opens; the X server and the
    printing system are reached through local sockets)."""
    with Session(arguments.display, arguments.out, printer=True) as session:
        own = {name: fresh_folder(session.work / "own" / name) for name in ("home", "config", "cache", "data", "state")}
        sockets = session.work / "sockets.trace"
        session.start_program([arguments.program], tracer=["strace", "-f", "-qq", "-e", "trace=socket", "-o",
                                                           str(sockets)],
                              HOME=str(own["home"]), XDG_CONFIG_HOME=str(own["config"]),
                              XDG_CACHE_HOME=str(own["cache"]), XDG_DATA_HOME=str(own["data"]),
                              XDG_STATE_HOME=str(own["state"]),
                              # LeakSanitizer cannot work under a tracer; the other roads look for leaks.
                              ASAN_OPTIONS=session.env.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
        pupil = Pupil(session)
        through_all_stages(pupil)
        pupil.ask_result()
        pupil.to_certificate()
        print_certificate(session, pupil)
        pupil.click(screens.BEENDEN)
        expect_exit_status(session)
        written = sorted(str(path.relative_to(session.work / "own")) for folder in own.values()
                         for path in folder.rglob("*"))
        opened = sockets.read_text(errors="replace").splitlines()
    if written:
        raise RoadFailure(f"the program wrote: {written}")
    if not any("AF_UNIX" in line for line in opened):
        raise RoadFailure(f"strace saw no socket at all, not even the X server's: {opened}")
    network = [line for line in opened if "AF_INET" in line]
    if network:
        raise RoadFailure(f"the program opened network sockets: {network}")


READER = Path(__file__).with_name("a11y_reader.py")


def heard(session):
    """The program's showing objects as the accessibility bus has them. The
    reader runs under Debian's Python, the one with pyatspi."""
    result = session._run(["/usr/bin/python3", str(READER), str(session.program.pid)])
    return json.loads(result.stdout)


def wait_to_hear(session, condition, what):
    """Polls the bus until condition(objects) holds; returns those objects."""
    last = []

    def holds():
        session.check_running()
        last[:] = heard(session)
        return last if condition(last) else None

    try:
        return session.wait_until(holds, what, timeout=15, interval=0.1)
    except RoadFailure as failure:
        raise RoadFailure(f"{failure}; the bus had:\n{json.dumps(last, ensure_ascii=False, indent=1)}") from None


def expect_all_named(session, screen, what):
    """Every showing object of the screen has a role and a name."""
    screens.wait_for(session, screen)
    # The screen is on the bus once its buttons or labels are.
    objects = wait_to_hear(session, lambda objects: len(objects) > 2, f"{what} on the accessibility bus")
    nameless = [o for o in objects if not o["name"].strip() or o["role"] in ("", "unknown", "invalid")]
    if nameless:
        raise RoadFailure(f"{what}: objects without a name or role:\n"
                          + "\n".join(f"{o['path']} {o['role']!r} {o['name']!r}" for o in nameless))
    (Path(session.out_dir) / f"{what.replace(' ', '-')}.json").write_text(json.dumps(objects, ensure_ascii=False, indent=1))
    return objects


def a11y(arguments):
    """Read through the accessibility bus, as a screen reader reads it: every
    showing object of the title screen, the instructions, the practice
    question and Stage A has a role and a name, and nothing of the pages
    beneath the title shows; Down reports the top option, a radio button,
    as the one focused object, and Space on it brings up an alert that
    says "sehr gut"; in Stage A, Space answers and the next sentence comes
    with its top option as the one focus."""
    with Session(arguments.display, arguments.out) as session:
        session.start_accessibility_bus()
        session.start_program([arguments.program])
        title = expect_all_named(session, 1, "the title screen")
        beneath = [o for o in title if o["name"] in ("Ziehe die richtigen Wörter in die Lücken!", "einigermaßen")]
        if beneath:
            raise RoadFailure(f"the title screen shows what lies beneath it: {beneath}")
        session.key("Return")
        expect_all_named(session, 2, "the instructions")
        session.key("Return")
        expect_all_named(session, 3, "the practice question")
        session.key("Down")

        def top_option_alone_focused(objects):
            focused = [o for o in objects if "focused" in o["states"]]
            return [(o["name"], o["role"], o["description"]) for o in focused] == [
                ("a) Interesse", "radio button", "1 von 5: Welche Schreibweise ist richtig?")]

        wait_to_hear(session, top_option_alone_focused, "\"a) Interesse\" to be reported the one focus")
        session.key("space")

        def praised(objects):
            alerts = [o for o in objects if o["role"] == "alert"]
            return any(alert["description"] == "sehr gut"
                       or any(o["path"][: len(alert["path"])] == alert["path"] and o["name"] == "sehr gut"
                              for o in objects)
                       for alert in alerts)

        box = wait_to_hear(session, praised, "an alert that says \"sehr gut\"")
        nameless = [o for o in box if not o["name"].strip()]
        if nameless:
            raise RoadFailure("objects without a name while the box is up:\n"
                              + "\n".join(f"{o['path']} {o['role']!r}" for o in nameless))
        session.key("Return")
        session.wait_until(lambda: len(session.visible_windows()) == 1, "the message box to close")
        session.key("Return")  # "weiter"
        expect_all_named(session, 4, "Stage A")

        # Space answers the framed option; the next sentence comes as the
        # one focus, its top option read with the sentence.
        def one_focus(objects):
            focused = [o for o in objects if "focused" in o["states"]]
            return focused[0] if len(focused) == 1 and focused[0]["role"] == "radio button" else None

        session.key("Down")
        first = one_focus(wait_to_hear(session, one_focus, "Stage A's top option to be the one focus"))
        session.key("space")

        def next_sentence(objects):
            now = one_focus(objects)
            return now is not None and now["description"].startswith("1 von ") \
                and now["description"] != first["description"]

        wait_to_hear(session, next_sentence, "the next sentence read with its framed top option")


def sets(arguments):
    """A teacher's sets from outside: a set with an error is never played
    (a box names it and the program ends with status 1); a folder of sets in
    the settings makes "beginnen" offer their titles, each read by a screen
    reader, and Down and Enter choose one and begin the run."""
    out = Path(arguments.out)
    broken = fresh_folder(out / "kaputt") / "übung.txt"
    broken.write_text("Titel: Kaputt\nTeil B:\nIch kann *einigermaßen/einigermassen/x* gut.\n", encoding="cp1252")
    with Session(arguments.display, arguments.out) as session:
        session.start_program([arguments.program, "--uebung", str(broken)])
        session.screenshot("refused.png", session.imported_frame())
        session.key("Return")
        expect_exit_status(session, 1)
    # A set with a dictation is played with the keys alone: Stage D's word
    # typed, then the dictation's sentence (no sound here: a box says so
    # and goes), checked with Enter and read by a screen reader word by
    # word with its verdicts.
    dictated = fresh_folder(out / "diktat") / "diktat.txt"
    dictated.write_text("Titel: Ein Satz\nTeil D:\nTakt und Tempo: *Rhythmus/RYTMUS*\n"
                        "Diktat:\nDer Hund bellt.\n", encoding="utf-8")
    with Session(arguments.display, arguments.out) as session:
        session.start_accessibility_bus()
        session.start_program([arguments.program, "--uebung", str(dictated)])
        screens.wait_for(session, 1)
        session.key("Return")  # "beginnen"
        screens.wait_for(session, 2)
        session.key("Return")  # the instructions' "weiter"
        wait_to_hear(session, lambda objects: any(o["name"].strip() == "Takt und Tempo:" for o in objects), "Stage D")
        session.type("Rhythmus")
        session.key("Tab", "Tab", "Return")  # past the score field to "weiter"
        wait_to_hear(session, lambda objects: any(o["name"].startswith("Nun mal sehen") for o in objects),
                     "the checkpoint after Stage D")
        session.key("Return")

        def field_named(objects):
            return any(o["name"] == "Satz 1 von 1" and "focused" in o["states"] for o in objects)

        def box_gone():
            objects = heard(session)
            if any(o["role"] == "dialog" or o["role"] == "alert" for o in objects):
                session.key("Return")
            return field_named(objects) or None

        session.wait_until(box_gone, "the dictation's field, named and focused", timeout=15, interval=0.3)
        session.type("Der Hunt bellt.")
        session.key("Return")  # "prüfen"
        expected = [("Der", "richtig"), ("Hunt", "falsch, richtig ist: Hund"), ("Hund", "so wird es geschrieben"),
                    ("bellt.", "richtig")]

        def corrected(objects):
            return all(any(o["name"] == name and o["description"] == description for o in objects)
                       for name, description in expected)

        wait_to_hear(session, corrected, f"the correction read word by word: {expected}")
        session.screenshot("dictation-checked.png", session.imported_frame())
        session.key("alt+F4")
        screens.wait_for(session, 1)
        session.key("alt+F4")
        expect_exit_status(session)

    config = fresh_folder(out / "config")
    (config / "Melvaro2").mkdir()
    (config / "Melvaro2" / "Melvaro2.conf").write_text(f"[uebung]\nordner={REPOSITORY / 'uebungen'}\n")
    titles = [line.split(":", 1)[1].strip() for path in sorted((REPOSITORY / "uebungen").glob("*.txt"))
              for line in path.read_text(encoding="utf-8").splitlines() if line.startswith("Titel:")]
    with Session(arguments.display, arguments.out) as session:
        session.start_accessibility_bus()
        session.start_program([arguments.program], XDG_CONFIG_HOME=str(config))
        screens.wait_for(session, 1)
        session.key("Return")  # "beginnen"

        def offered(objects):
            return all(any(o["name"] == title for o in objects) for title in titles)

        wait_to_hear(session, offered, f"the sets' titles {titles}")
        session.screenshot("chooser.png", session.imported_frame())
        session.key("Down")
        wait_to_hear(session, lambda objects: any(o["name"] == titles[0] and "focused" in o["states"]
                                                  for o in objects), f"{titles[0]!r} to be reported focused")
        session.key("Return")
        screens.wait_for(session, 2)
        session.key("alt+F4")
        screens.wait_for(session, 1)
        session.key("alt+F4")
        expect_exit_status(session)


BLACK = (0, 0, 0)


def framed(frame, left, top, height):
    """Whether the focus frame stands left of the widget at (left, top): it
    lies outside the widget, a design pixel away, and is black."""
    return frame.pixel(left - 3, top + height // 2) == BLACK


def wait_for_frame(session, left, top, height, what, shown=True):
    return session.wait_for_screen(lambda f: framed(f, left, top, height) == shown, what)


def taps(arguments):
    """Stage B done with plain clicks only, each tile clicked and then its
    gap, never a button held while the pointer moves; then Stage C and D as
    road 2 ends them. On the way, screenshots of the focus frame: the
    practice question's and Stage A's top option and Stage C's top tile
    highlighted by Down, and a clicked tile held with the pointer over its
    gap."""
    shots = fresh_folder(Path(arguments.out) / "frames")
    with Session(arguments.display, arguments.out, screen=arguments.screen) as session:
        session.start_program([arguments.program])

        def no_drag(*_):
            raise RoadFailure("a button held while the pointer moved on the road of clicks")

        session.drag = no_drag
        pupil = Pupil(session)
        pupil.begin()
        pupil.click(screens.INSTRUCTIONS_WEITER)
        pupil.see(3)
        session.key("Down")
        shot = wait_for_frame(session, 390, 340, 20, "the frame around \"a) Interesse\"")
        shot.save_png(shots / "practice-highlight.png")
        pupil.click(screens.PRACTICE_WEITER)
        pupil.see(4)
        session.key("Down")
        shot = wait_for_frame(session, OPTION_LEFT, CREATION_TOPS[0], OPTION_HEIGHT, "the frame around Stage A's top option")
        shot.save_png(shots / "stage-a-highlight.png")
        session.key("Tab")  # clears the highlight
        wait_for_frame(session, OPTION_LEFT, CREATION_TOPS[0], OPTION_HEIGHT, "the frame to go", shown=False)
        pupil.stage_a()

        pupil.see(6)
        background = screens.BACKGROUND[6]
        for gap, ((gap_left, gap_top), right, other) in enumerate(STAGE_B_GAPS, start=1):
            session.click(right[0] + 20, right[1] + 13)
            wait_for_frame(session, right[0], right[1], 26, f"the frame around the right tile of gap {gap}")
            if gap in (1, 12, 13):
                # The pointer goes over the gap with no button held. The
                # sentences of gaps 12 and 13 run on over their gaps' ends.
                session.xdotool("mousemove", *session.area.point(gap_left + 12, gap_top + 9))
                shot = wait_for_frame(session, gap_left, gap_top, 19, f"the frame around gap {gap}")
                shot.save_png(shots / f"stage-b-held-over-gap-{gap}.png")
            session.click(gap_left + 12, gap_top + 9)
            session.wait_for_screen(
                lambda f: f.pixel(right[0] + 3, right[1] + 3) == background
                and f.pixel(other[0] + 3, other[1] + 3) == background
                and not framed(f, right[0], right[1], 26),
                f"the tiles of gap {gap} to vanish after the second click",
            )
        pupil.click(screens.STAGE_B_WEITER)
        pupil.see(7)
        pupil.click(screens.STAGE_B_CHECKPOINT_WEITER)  # 14 points lead on to Stage C

        pupil.see(8)
        session.key("Down")
        shot = wait_for_frame(session, TILE_C_LEFT, 200, TILE_C_HEIGHT, "the frame around Stage C's top tile")
        shot.save_png(shots / "stage-c-highlight.png")
        session.key("Tab")
        wait_for_frame(session, TILE_C_LEFT, 200, TILE_C_HEIGHT, "the frame to go", shown=False)
        pupil.stage_c()
        pupil.stage_d()
        pupil.see(12)
        pupil.click(screens.NEIN)
        expect_exit_status(session)


def road2(arguments):
    """Each stage failed once, then passed: every checkpoint repeats its stage
    once, and the road still reaches the result screen; "nein" ends it."""
    with Session(arguments.display, arguments.out) as session:
        session.start_program([arguments.program])
        pupil = Pupil(session)
        pupil.begin()
        pupil.through_introduction()
        pupil.stage_a(wrong={4, 15})
        pupil.stage_a()
        twelve = set(range(2, 14))
        pupil.stage_b(wrong=twelve)
        pupil.stage_b()
        pupil.stage_c(wrong={1, 9})
        pupil.stage_c()
        pupil.stage_d(wrong=twelve)
        pupil.stage_d()
        pupil.see(12)
        pupil.click(screens.NEIN)
        expect_exit_status(session)


def road4(arguments):
    """No default printer: "drucken" shows the error box, OK closes it and
    "drucken" stays; with the queue the default again, a second press prints."""
    with Session(arguments.display, arguments.out, printer=True) as session:
        session.start_program([arguments.program])
        pupil = Pupil(session)
        started = through_all_stages(pupil)
        elapsed = pupil.ask_result() - started
        pupil.to_certificate()
        session.remove_default_printer()
        pupil.click(screens.DRUCKEN)
        session.wait_until(lambda: len(session.visible_windows()) > 1, "the error box")
        # The error box gives its text to the clipboard on Ctrl+C.
        session.key("ctrl+c")
        box = session.wait_until(session.clipboard, "the error box's text")
        if "Zur Zeit ist kein Standard-Drucker gewählt." not in box:
            raise RoadFailure(f"the error box says {box!r}")
        session.key("Return")
        session.wait_until(lambda: len(session.visible_windows()) == 1, "the error box to close")
        frame = pupil.see(13)
        if not screens.drucken_shown(frame):
            raise RoadFailure("\"drucken\" is gone after a failed printout")
        session.add_default_printer()
        text = print_certificate(session, pupil)
        pupil.click(screens.BEENDEN)
        expect_exit_status(session)
    expect_certificate(text, range(int(elapsed) - 2, int(elapsed) + 2))


def release_package(arguments, out):
    """The .deb as the README builds it: a Release build without the suites
    (kept between runs, so a second run builds only what changed), then
    cpack into out."""
    build = Path(arguments.build)
    configure = [arguments.cmake, "-S", arguments.source, "-B", str(build), "-G", arguments.generator,
                 "-DCMAKE_BUILD_TYPE=Release", "-DMELVARO_TESTS=OFF", f"-DCMAKE_CXX_COMPILER={arguments.compiler}"]
    # The test build's compiler cache, where it has one, changes no byte
    # of the build.
    configure.append(f"-DCMAKE_CXX_COMPILER_LAUNCHER={arguments.launcher or ''}")
    for step in (configure, [arguments.cmake, "--build", str(build), "--parallel", str(os.cpu_count() or 2)],
                 [arguments.cpack, "-G", "DEB", "-B", str(out)]):
        made = subprocess.run(step, cwd=build if step[0] == arguments.cpack else None, capture_output=True, text=True)
        if made.returncode != 0:
            raise RoadFailure(f"{' '.join(step)} failed:\n{made.stdout}{made.stderr}")
    debs = list(out.glob("*.deb"))
    if len(debs) != 1:
        raise RoadFailure(f"cpack made {len(debs)} .deb files, not one")
    return debs[0]


def written_description():
    """The package's description as CMakeLists.txt writes it, in the form
    of a Debian control field: the summary, then the text's lines indented
    by a space, an empty line as " ."."""
    cmake = (REPOSITORY / "CMakeLists.txt").read_text()
    summary = re.search(r'set\(CPACK_PACKAGE_DESCRIPTION_SUMMARY "([^"]*)"\)', cmake).group(1)
    text = re.search(r"set\(CPACK_PACKAGE_DESCRIPTION \[\[\n(.*?)\]\]\)", cmake, re.DOTALL).group(1)
    return "\n".join([summary] + [f" {line}" if line else " ." for line in text.splitlines()])


def package(arguments):
    """A Release build's cpack makes a .deb with the program (also as the
    lower-case command), its desktop entry, its icon, its metainfo, its
    manual page, its description as written and its Debian dependencies,
    and Debian's own tools find nothing wrong with any of them; unpacked
    into a scratch root, the installed program starts and shows the title
    screen."""
    out = Path(arguments.out)
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    deb = release_package(arguments, out)
    description = dpkg_deb("-f", deb, "Description").rstrip("\n")
    if description != written_description():
        raise RoadFailure(f"the package's description reads\n{description}\nnot as written\n{written_description()}")

    depends = {d.strip().split()[0] for d in dpkg_deb("-f", deb, "Depends").split(",")}
    missing = {"libqt6widgets6", "libqt6printsupport6", "libqt6svg6", "qt6-qpa-plugins", "qt6-translations-l10n", "fonts-wine", "fonts-liberation"} - depends
    if missing:
        raise RoadFailure(f"the package does not depend on {', '.join(sorted(missing))}")
    findings = tool_findings(["lintian", "--fail-on", "error,warning", str(deb)], lambda line: line[:2] in ("E:", "W:"))

    root = out / "root"
    subprocess.run(["dpkg", "-x", str(deb), str(root)], check=True)
    version = dpkg_deb("-f", deb, "Version").strip()
    program = root / "usr/bin/Melvaro2"
    icon = root / "usr/share/icons/hicolor/scalable/apps/melvaro2.svg"
    manual = root / "usr/share/man/man6/Melvaro2.6.gz"
    metainfos = list((root / "usr/share/metainfo").glob("*.metainfo.xml"))
    if len(metainfos) != 1:
        raise RoadFailure(f"the package installs {len(metainfos)} metainfo files, not one")
    metainfo = metainfos[0]
    component = ElementTree.parse(metainfo).getroot()
    app_id = component.findtext("id")
    entry = root / "usr/share/applications" / f"{app_id}.desktop"
    for path in (program, entry, icon, manual):
        if not path.is_file():
            raise RoadFailure(f"the package does not install {path.relative_to(root)}")
    # The command and its manual page in lower case too, as links.
    for link, target in ((program.with_name("melvaro2"), program), (manual.with_name("melvaro2.6.gz"), manual)):
        if not link.is_symlink() or link.resolve() != target.resolve():
            raise RoadFailure(f"{link.relative_to(root)} is not a link to {target.name}")
    lower = subprocess.run([str(program.with_name("melvaro2")), "--version"], capture_output=True, text=True)
    if lower.returncode != 0 or "Melvaro" not in lower.stdout:
        raise RoadFailure(f"melvaro2 --version answers {lower.returncode}: {lower.stdout}{lower.stderr}")
    if metainfo.name != f"{app_id}.metainfo.xml" or component.findtext("launchable") != entry.name:
        raise RoadFailure(f"the metainfo {metainfo.name} does not name its id {app_id} or launch {entry.name}")
    released = [release.get("version") for release in component.iter("release")]
    if released[:1] != [version]:
        raise RoadFailure(f"the metainfo's latest release is {released[:1]}, the package's version {version}")
    fields = desktop_group(entry)
    if fields.get("Exec") != program.name or fields.get("Icon") != icon.stem or fields.get("Name") != "Melvaro 2":
        raise RoadFailure(f"the desktop entry does not start {program.name} with icon {icon.stem}: {fields}")

    findings += tool_findings(["appstreamcli", "validate", "--no-net", str(metainfo)],
                              lambda line: line[:2] in ("E:", "W:", "I:"))
    findings += tool_findings(["desktop-file-validate", str(entry)], lambda line: True)
    teacher = root / "usr/share/applications" / f"{app_id}.Auswertung.desktop"
    if not teacher.is_file():
        raise RoadFailure(f"the package does not install {teacher.relative_to(root)}")
    teacher_fields = desktop_group(teacher)
    if teacher_fields.get("Exec") != f"{program.name} --auswertung-fenster":
        raise RoadFailure(f"the teacher's entry does not start the overview: {teacher_fields}")
    findings += tool_findings(["desktop-file-validate", str(teacher)], lambda line: True)
    # The preview of a set beside it, on a chosen file or the one it is opened with.
    preview = root / "usr/share/applications" / f"{app_id}.Vorschau.desktop"
    if not preview.is_file():
        raise RoadFailure(f"the package does not install {preview.relative_to(root)}")
    preview_fields = desktop_group(preview)
    if (preview_fields.get("Exec") != f"{program.name} --vorschau-fenster %f"
            or preview_fields.get("Name") != "Melvaro 2 – Vorschau einer Übung"
            or "text/plain" not in preview_fields.get("MimeType", "").split(";")):
        raise RoadFailure(f"the preview's entry does not start the preview on a set: {preview_fields}")
    findings += tool_findings(["desktop-file-validate", str(preview)], lambda line: True)
    # Both entries open the teachers' guide that the package installs.
    guide = root / "usr/share/doc/melvaro2/lehrkraefte.md"
    # And the school's documents beside it.
    for document in (guide, root / "usr/share/doc/melvaro2/datenschutz.md",
                     root / "usr/share/doc/melvaro2/barrierefreiheit.md"):
        if not document.is_file():
            raise RoadFailure(f"the package does not install {document.relative_to(root)}")
    for path in (entry, teacher, preview):
        opens = desktop_group(path, "Desktop Action anleitung")
        if opens.get("Name") != "Anleitung für Lehrkräfte" or opens.get("Exec") != f"xdg-open /{guide.relative_to(root)}":
            raise RoadFailure(f"{path.name} does not open the teachers' guide: {opens}")
    # The example sets come with the program, and its checker accepts each.
    sets = sorted((root / "usr/share/melvaro2/uebungen").glob("*.txt"))
    if "standard.txt" not in [path.name for path in sets]:
        raise RoadFailure("the package does not install the example sets under usr/share/melvaro2/uebungen")
    for path in sets:
        checked = subprocess.run([str(program), "--pruefen", str(path)], capture_output=True, text=True)
        if checked.returncode != 0:
            raise RoadFailure(f"the installed checker refuses {path.name}: {checked.stdout}{checked.stderr}")
    # The installed program draws a set's pages without a display.
    drawn = out / "standard (Vorschau).pdf"
    quiet = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
    previewed = subprocess.run([str(program), "--vorschau", str(root / "usr/share/melvaro2/uebungen/standard.txt"),
                                str(drawn), "--ersetzen"], capture_output=True, text=True, env=quiet)
    if previewed.returncode != 0 or not drawn.read_bytes().startswith(b"%PDF-"):
        raise RoadFailure(f"the installed program's preview answers {previewed.returncode}: "
                          f"{previewed.stdout}{previewed.stderr}")
    # man prints the page on stdout and groff's warnings on stderr.
    page = tool_output(["man", "--warnings", "-E", "UTF-8", "-l", str(manual)], MANROFFSEQ="", MANWIDTH="80")
    findings += [f"man: {line}" for line in page.stderr.splitlines()]
    footer = page.stdout.rstrip().splitlines()[-1] if page.stdout.strip() else ""
    if f"Melvaro 2 {version} " not in footer:
        findings.append(f"man: the manual page's footer {footer!r} does not name version {version}")
    if findings:
        raise RoadFailure("the package has findings:\n" + "\n".join(findings))

    # The record store's network part, the printer's part and speech are modules
    # the installed program loads from its own library folder; a statement
    # waiting in the outbox makes it load the network module at the start.
    modules = {path.name for path in (root / "usr/lib").rglob("melvaro2-*.so")}
    if modules != {"melvaro2-dictionary.so", "melvaro2-network.so", "melvaro2-print.so", "melvaro2-speech.so",
                   "melvaro2-zip.so"}:
        raise RoadFailure(f"the package installs the modules {sorted(modules)}")
    # The zip module, for the converter's H5P packages.
    h5p = out / "lueckentext.h5p"
    subprocess.run([sys.executable, str(REPOSITORY / "tests/convert/make_h5p.py"), "singlechoice", str(h5p)], check=True)
    converted = subprocess.run([str(program), "--umwandeln", str(h5p)], capture_output=True, text=True)
    if converted.returncode != 0 or not (out / "lueckentext.txt").is_file():
        raise RoadFailure(f"the installed program converts an H5P package with {converted.returncode}: {converted.stderr}")
    with Session(arguments.display, out) as session:
        outbox = session.work / "data/Melvaro2/outbox"
        outbox.mkdir(parents=True)
        (outbox / "0-waiting.json").write_text('[{"id": "6f1c1b52-79a5-4a6a-8d0a-3b1f6c1e2d3a"}]')
        session.start_program([str(program), "--lrs", "http://127.0.0.1:9/xAPI/"])
        session.screenshot("installed-title.png", screens.wait_for(session, 1))
        session.wait_until(lambda: "ist nicht zu erreichen" in session.program_log(),
                           "the installed program's try to reach the store")
        session.wait_for_focus()
        session.key("alt+F4")
        expect_exit_status(session)


def desktop_group(path, group="Desktop Entry"):
    """The keys of one group of a desktop entry."""
    keys, current = {}, None
    for line in path.read_text().splitlines():
        if line.startswith("["):
            current = line.strip("[]")
        elif current == group and "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            keys[key] = value
    return keys


def tool_output(argv, **env):
    # The tools' own messages in English, whatever the desktop's language.
    return subprocess.run(argv, capture_output=True, text=True, env=dict(os.environ, LC_ALL="C.UTF-8", **env))


def tool_findings(argv, is_finding):
    """The lines of a checking tool's report that is_finding picks, each
    named by the tool; a tool that fails with no such line is one finding."""
    result = tool_output(argv)
    tool = Path(argv[0]).name
    findings = [f"{tool}: {line}" for line in (result.stdout + result.stderr).splitlines() if line.strip() and is_finding(line)]
    if result.returncode != 0 and not findings:
        findings.append(f"{tool} failed with status {result.returncode}: {result.stdout}{result.stderr}")
    return findings


REPOSITORY = Path(__file__).resolve().parents[2]
README_SCREENSHOTS = ["title", "stage-a", "stage-b", "result"]


def screenshots(arguments):
    """The README's screenshots: the script makes small copies of road 1's
    screenshots, and the copies kept in the repository are small pictures
    of the whole screen that the README shows."""
    out = Path(arguments.out) / "readme-screenshots"
    made = subprocess.run([str(REPOSITORY / "scripts/screenshots.sh"), str(Path(arguments.out) / "screens"), str(out)],
                          capture_output=True, text=True)
    if made.returncode != 0:
        raise RoadFailure(f"scripts/screenshots.sh failed:\n{made.stdout}{made.stderr}")
    readme = (REPOSITORY / "README.md").read_text()
    for name in README_SCREENSHOTS:
        if f"(docs/screenshots/{name}.png)" not in readme:
            raise RoadFailure(f"the README does not show docs/screenshots/{name}.png")
        for path in (out / f"{name}.png", REPOSITORY / "docs/screenshots" / f"{name}.png"):
            if not path.is_file():
                raise RoadFailure(f"no screenshot {path}")
            if path.stat().st_size >= 100 * 1024:
                raise RoadFailure(f"{path} is {path.stat().st_size} bytes, not under 100 KB")
            frame = Frame.from_png(path)
            if (frame.width, frame.height) != (DESIGN_WIDTH, DESIGN_HEIGHT):
                raise RoadFailure(f"{path} is {frame.width} x {frame.height}, not the whole screen")


def dpkg_deb(*args):
    return subprocess.run(["dpkg-deb", *map(str, args)], capture_output=True, text=True, check=True).stdout


ROADS = {
    "layout": lambda arguments: layout.check(Path(arguments.out)),
    "road1": road1,
    "road2": road2,
    "road3": road3,
    "road4": road4,
    "road5": road5,
    "taps": taps,
    "results": road_results,
    "private": road_private,
    "overview_window": overview_window,
    "preview_window": preview_window,
    "a11y": a11y,
    "sets": sets,
    "words": road_words,
    "tour": tour,
    "wayland": wayland,
    "package": package,
    "screenshots": screenshots,
}
