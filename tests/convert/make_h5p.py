#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the H5P packages the converter's suite reads: one of each content
type in the shape H5P exports it (h5p.json, content/content.json, the
libraries' folders, the content's files), and hostile zips.

    make_h5p.py CASE FILE
"""
import io
import json
import math
import struct
import sys
import wave
import zipfile


def library(name, major, minor):
    # As H5P writes it: the versions as numbers here, as strings elsewhere.
    return {"machineName": name, "majorVersion": major, "minorVersion": minor}


def about(title, main, dependencies):
    return {
        "title": title,
        "language": "de",
        "mainLibrary": main,
        "embedTypes": ["div"],
        "license": "U",
        "defaultLanguage": "de",
        "preloadedDependencies": dependencies,
    }


def blanks_params():
    return {
        "text": "<p>Setze das fehlende Wort ein.</p>",
        "questions": [
            "<p>Ich fahre mit dem *Fahrrad* zur Schule.</p>\n",
            "<p>Die *Straße:Mit ß* ist lang. Er glaubt, *dass* es regnet.</p>\n",
            "<p>Die Band spielt im *Rhythmus/Rythmus*.</p>\n",
            "<p>Zwei *Lücken* in *einem* Satz.</p>\n",
        ],
        "behaviour": {"caseSensitive": True, "enableRetry": True},
        "overallFeedback": [{"from": 0, "to": 100}],
    }


def dragtext_params():
    return {
        "taskDescription": "<p>Ziehe die Wörter in die Lücken.</p>\n",
        "textField": "Ich *kann* gut schwimmen.\nDie Band spielt im *Rhythmus*.\nWir fahren mit dem *Fahrrad:ein Rad*.",
        "distractors": "*kan* *Rytmus* *Rhytmus* *Baum*",
        "behaviour": {"enableRetry": True, "instantFeedback": False},
    }


def singlechoice_params():
    return {
        "choices": [
            {"question": "<p>Welche Schreibweise ist richtig?</p>\n",
             "answers": ["<p>Rhythmus</p>\n", "<p>Rytmus</p>\n", "<p>Rhytmus</p>\n"]},
            {"question": "<p>Er glaubt, ___ es regnet.</p>\n", "answers": ["<p>dass</p>\n", "<p>das</p>\n"]},
            {"question": "", "answers": ["<p>Ökologie</p>", "<p>Öckologie</p>"]},
        ],
        "behaviour": {"timeoutCorrect": 2000, "soundEffectsEnabled": True},
    }


def dictation_params():
    return {
        "taskDescription": "<p>Höre zu und schreibe.</p>",
        "sentences": [
            {"text": "Der Hund bellt laut im Garten.",
             "sample": [{"path": "audios/file-61a0b1c2.wav", "mime": "audio/x-wav", "copyright": {"license": "U"}}],
             "sampleAlternative": [{"path": "audios/file-61a0b1c3.wav", "mime": "audio/x-wav"}]},
            {"text": "Wir fahren morgen mit dem Fahrrad.",
             "sample": [{"path": "audios/file-61a0b1c4.mp3", "mime": "audio/mpeg"}]},
        ],
        "behaviour": {"tries": 3, "triesAlternative": 3},
    }


def sound():
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(16000)
        w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i / 8))) for i in range(8000)))
    return out.getvalue()


def package(path, main, version, params, files=None, libraries=()):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        name, major, minor = main, version[0], version[1]
        z.writestr("h5p.json", json.dumps(about("Übung aus H5P", name, [library(name, major, minor)]
                                               + [library(*l) for l in libraries]), ensure_ascii=False))
        z.writestr("content/", b"")
        z.writestr("content/content.json", json.dumps(params, ensure_ascii=False))
        for entry, data in (files or {}).items():
            z.writestr(entry, data)
        # The libraries' folders, with stand-ins of our own for their files.
        for lib in [(name, major, minor)] + list(libraries):
            folder = "%s-%s.%s" % lib
            z.writestr(folder + "/library.json", json.dumps({"machineName": lib[0], "majorVersion": lib[1],
                                                               "minorVersion": lib[2], "patchVersion": 3}))
            z.writestr(folder + "/scripts/stand-in.js", "// stand-in\n")


def recordings():
    return {"content/audios/file-61a0b1c2.wav": sound(), "content/audios/file-61a0b1c3.wav": sound(),
            "content/audios/file-61a0b1c4.mp3": b"ID3\x04\x00\x00\x00\x00\x00\x00" + b"\xff\xfb" * 100}


def column(path):
    params = {"content": [
        {"content": {"library": "H5P.Blanks 1.14", "params": blanks_params(), "subContentId": "a1"},
         "useSeparator": "auto"},
        {"content": {"library": "H5P.DragText 1.10", "params": dragtext_params(), "subContentId": "a2"},
         "useSeparator": "auto"},
        {"content": {"library": "H5P.SingleChoiceSet 1.11", "params": singlechoice_params(),
                     "subContentId": "a3"}, "useSeparator": "auto"},
        {"content": {"library": "H5P.Image 1.1", "params": {}, "subContentId": "a4"}, "useSeparator": "auto"},
    ]}
    package(path, "H5P.Column", ("1", "16"), params,
            libraries=[("H5P.Blanks", 1, 14), ("H5P.DragText", 1, 10), ("H5P.SingleChoiceSet", 1, 11)])


def raw(path, entries):
    """entries: (name, data, external attributes or None)."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data, attributes in entries:
            info = zipfile.ZipInfo(name)
            info.compress_type = zipfile.ZIP_DEFLATED
            if attributes is not None:
                info.create_system = 3
                info.external_attr = attributes << 16
            z.writestr(info, data)


def minimal():
    return [("h5p.json", json.dumps(about("x", "H5P.Blanks", [library("H5P.Blanks", 1, 14)])), None),
            ("content/content.json", json.dumps(blanks_params()), None)]


def lying(path):
    # content.json says 200 bytes in both headers and holds 64 MB.
    data = json.dumps(blanks_params()).encode() + b" " * (64 * 1024 * 1024)
    raw(path, minimal()[:1] + [("content/content.json", data, None)])
    with open(path, "r+b") as f:
        whole = bytearray(f.read())
        name = b"content/content.json"
        local = whole.find(b"PK\x03\x04" + b"" , 0)
        while local >= 0:
            if whole[local + 30:local + 30 + len(name)] == name:
                struct.pack_into("<I", whole, local + 22, 200)
            local = whole.find(b"PK\x03\x04", local + 4)
        central = whole.find(b"PK\x01\x02")
        while central >= 0:
            if whole[central + 46:central + 46 + len(name)] == name:
                struct.pack_into("<I", whole, central + 24, 200)
            central = whole.find(b"PK\x01\x02", central + 4)
        f.seek(0)
        f.write(whole)


def main():
    case, path = sys.argv[1], sys.argv[2]
    if case == "blanks":
        package(path, "H5P.Blanks", ("1", "14"), blanks_params())
    elif case == "dragtext":
        package(path, "H5P.DragText", (1, 10), dragtext_params())
    elif case == "singlechoice":
        package(path, "H5P.SingleChoiceSet", (1, 11), singlechoice_params())
    elif case == "dictation":
        package(path, "H5P.Dictation", ("1", "2"), dictation_params(), recordings())
    elif case == "column":
        column(path)
    elif case == "questionset":
        params = {"introPage": {"showIntroPage": False}, "questions": [
            {"library": "H5P.MultiChoice 1.16", "params": {
                "question": "<p>Welche Schreibweise ist richtig?</p>",
                "answers": [{"text": "<div>Rhythmus</div>", "correct": True},
                            {"text": "<div>Rytmus</div>", "correct": False}]}},
            {"library": "H5P.Blanks 1.14", "params": {"questions": ["<p>Das *Fahrrad* ist neu.</p>"]}},
        ]}
        package(path, "H5P.QuestionSet", ("1", "20"), params)
    elif case == "outside":
        raw(path, minimal() + [("content/../../boese.txt", b"x", None)])
    elif case == "absolute":
        raw(path, minimal() + [("/tmp/boese.txt", b"x", None)])
    elif case == "drive":
        raw(path, minimal() + [("C:/boese.txt", b"x", None)])
    elif case == "backslash":
        raw(path, minimal() + [("content\\..\\..\\boese.txt", b"x", None)])
    elif case == "link":
        raw(path, minimal() + [("content/audios/file-1.wav", b"/etc/passwd", 0o120777)])
    elif case == "bomb":
        raw(path, minimal() + [("content/images/leer.png", bytes(100 * 1024 * 1024), None)])
    elif case == "lying":
        lying(path)
    elif case == "many":
        raw(path, minimal() + [("content/x/%d" % i, b"", None) for i in range(6000)])
    elif case == "broken":
        package(path, "H5P.Blanks", ("1", "14"), blanks_params())
        with open(path, "r+b") as f:
            f.truncate(f.seek(0, 2) // 2)
    elif case == "nozip":
        with open(path, "wb") as f:
            f.write(b"Das ist kein Zip-Archiv.\n")
    elif case == "nocontent":
        raw(path, minimal()[:1])
    else:
        sys.exit("unknown case " + case)


main()
