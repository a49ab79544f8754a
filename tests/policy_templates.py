#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the Group Policy templates in packaging/windows/richtlinien: every
setting a policy may lock has a policy (all but the store's and the
pseudonyms' secrets, which have none; the accommodations' for the machine
and for a user), each writes its own value under HKLM\\Software\\Policies\\Melvaro2,
disabled, the results folder and the store's address write the empty value
that keeps them off, each policy's help says what "Disabled" does, and each
language file has every string and dialogue the template names, as the
Group Policy editor refuses a template that lacks one.

    tests/policy_templates.py FOLDER"""

import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

NS = {"p": "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions"}
ROOT_KEY = "Software\\Policies\\Melvaro2"
# The settings a policy locks (app/Options.cpp reads each of them with
# the policy first), as key and value under ROOT_KEY.
LOCKED = {"results\\folder", "results\\nameBeforeRun", "uebung\\datei", "uebung\\ordner",
          "lrs\\endpoint", "lrs\\username", "lrs\\allowInsecure", "lernwoerter\\ordner", "lernwoerter\\liste",
          "results\\times", "lrs\\pseudonym", "aufbewahrung\\tage", "nachteilsausgleich\\konten",
          "nachteilsausgleich\\gruppen", "nachteilsausgleich\\zeitzuschlag", "nachteilsausgleich\\note",
          "nachteilsausgleich\\vorlesen", "uebung\\vorlesen"}
# A pupil's accommodations may also come from a user policy a GPO gives.
BOTH = {"Accommodations"}
# What a disabled policy writes (the rest remove their values): an empty
# folder or address, which app/Options.cpp reads as off; a flag as 0.
DISABLED = {"results\\folder": "", "results\\nameBeforeRun": "0", "lrs\\endpoint": "", "lrs\\allowInsecure": "0",
            "lernwoerter\\ordner": "", "lernwoerter\\liste": "", "results\\times": "0", "lrs\\pseudonym": "0",
            "uebung\\vorlesen": "0"}
# How each language's help names the disabled state.
LANGUAGES = {"de-DE": "Deaktiviert", "en-US": "Disabled"}


def main():
    folder = Path(sys.argv[1])
    faults = []
    admx = ET.parse(folder / "Melvaro2.admx").getroot()
    text = (folder / "Melvaro2.admx").read_text(encoding="utf-8")
    strings = set(re.findall(r"\$\(string\.([A-Za-z0-9_]+)\)", text))
    presentations = set(re.findall(r"\$\(presentation\.([A-Za-z0-9_]+)\)", text))

    written = {}
    disabled = {}
    text_ids = {}
    helps = {}
    for policy in admx.iterfind(".//p:policies/p:policy", NS):
        name, key = policy.get("name"), policy.get("key")
        helps[name] = policy.get("explainText", "").removeprefix("$(string.").rstrip(")")
        for value in policy.iterfind("p:disabledValue/*", NS):
            disabled[key[len(ROOT_KEY) + 1:] + "\\" + policy.get("valueName")] = value.get("value", value.text or "")
        for item in policy.iterfind("p:disabledList/p:item", NS):
            setting = item.get("key")[len(ROOT_KEY) + 1:] + "\\" + item.get("valueName")
            if item.get("key") != key:
                faults.append(f"{name}: writes another key when disabled: {item.get('key')}")
            for value in item.iterfind("p:value/*", NS):
                disabled[setting] = value.get("value", value.text or "")
        if policy.get("class") != ("Both" if name in BOTH else "Machine"):
            faults.append(f"{name}: of class {policy.get('class')}")
        values = [policy.get("valueName")] if policy.get("valueName") else []
        for element in policy.iterfind("p:elements/*", NS):
            values.append(element.get("valueName"))
            text_ids.setdefault(policy.get("presentation", "").removeprefix("$(presentation.").rstrip(")"),
                                set()).add(element.get("id"))
        for value in values:
            if not key.startswith(ROOT_KEY + "\\"):
                faults.append(f"{name}: writes outside {ROOT_KEY}: {key}")
                continue
            setting = key[len(ROOT_KEY) + 1:] + "\\" + value
            if setting in written:
                faults.append(f"{name}: {setting} is written by {written[setting]} too")
            written[setting] = name
    if set(written) != LOCKED:
        faults.append(f"the templates write {sorted(written)}, not {sorted(LOCKED)}")
    if disabled != DISABLED:
        faults.append(f"disabled, the templates write {disabled}, not {DISABLED}")

    for language, disabled_state in LANGUAGES.items():
        adml = ET.parse(folder / language / "Melvaro2.adml").getroot()
        has = {s.get("id") for s in adml.iterfind(".//p:stringTable/p:string", NS)}
        texts = {s.get("id"): s.text or "" for s in adml.iterfind(".//p:stringTable/p:string", NS)}
        for name, help_id in sorted(helps.items()):
            if help_id in texts and f"{disabled_state}" not in texts[help_id]:
                faults.append(f"{language}: {name}'s help does not say what \"{disabled_state}\" does")
        for missing in sorted(strings - has):
            faults.append(f"{language}: no string {missing}")
        shown = {p.get("id"): {box.get("refId") for box in p} for p in adml.iterfind(".//p:presentation", NS)}
        for presentation in sorted(presentations):
            if presentation not in shown:
                faults.append(f"{language}: no presentation {presentation}")
            elif shown[presentation] != text_ids.get(presentation, set()):
                faults.append(f"{language}: {presentation} shows {sorted(shown[presentation])}, "
                              f"not {sorted(text_ids.get(presentation, set()))}")

    for fault in faults:
        print(f"policy_templates: {fault}", file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
