// SPDX-License-Identifier: GPL-3.0-or-later
// What an administrator, a teacher or a launcher turns on. Nothing is on
// unless it is set: on the command line for one start, in the user's
// settings (~/.config/Melvaro2/Melvaro2.conf) or in the machine's
// (/etc/xdg/Melvaro2/Melvaro2.conf); the command line wins over the
// settings, the user's over the machine's. A policy wins over all of them
// (HKLM\Software\Policies\Melvaro2 on Windows, /etc/Melvaro2/richtlinien.conf
// elsewhere): a key it sets is the policy's, and a file or option naming
// another value is said on standard error and ignored. The command line
// also holds the modes that need no display: --help, --version and the
// teacher's --auswertung, --pruefen, --aufraeumen and --loeschen.
#pragma once

#include "platform/System.h"
#include "results/Destinations.h"
#include "results/WordBoxPlace.h"
#include "session/Rules.h"
#include "teacher/Retention.h"

#include <QString>
#include <QStringList>
#include <functional>

struct ExerciseChoice {
    QString file = {};
    QString folder = {};
};

// What a start is to do, from one reading of the command line and, for an
// exercise, of the settings' levels, before any window can be opened.
struct Options {
    enum class Mode {
        Exercise,
        Help,
        Version,
        ClassTable,
        ClassTableWindow,
        CheckSet,
        Convert,
        Preview,
        PreviewWindow,
        Remove,
        Mistake
    };
    Mode mode = Mode::Exercise;
    // The help, the version or the mistake, as it is to be printed.
    QString text = {};
    // --auswertung: the folder of a class's runs, and with --ziel the one
    // its tables and overview go to (else the folder read).
    QString classFolder = {};
    QString tablesFolder = {};
    // --pruefen: the set file to check.
    QString setFile = {};
    // --umwandeln: the teacher's file, the set file to write (empty: the
    // file's name with .txt) and whether one there is replaced (--ersetzen).
    QString convertFile = {};
    QString convertTarget = {};
    bool convertReplace = false;
    // --vorschau: the set file, the PDF to write (empty: the set's name
    // with " (Vorschau).pdf") and whether one there is replaced
    // (--ersetzen). --vorschau-fenster: the set file, empty where the
    // teacher is to choose it.
    QString previewFile = {};
    QString previewTarget = {};
    bool previewReplace = false;
    // --aufraeumen (the retention period from --tage, else from the
    // settings' aufbewahrung/tage, a policy's winning) or --loeschen
    // (--konto or --name): the folder of runs and which to delete.
    QString runsFolder = {};
    Retention::Choice removal = {};

    // For an exercise only; the other modes read no settings.
    // Where the run's results go. The record store's key and allowInsecure
    // go only with the settings' own store, and never come from the user's
    // file for a store a policy names.
    Destinations destinations = {};
    // The exercise the start plays: a set file (--uebung, else
    // uebung/datei), or a choice among the sets in a folder (uebung/ordner);
    // the built-in exercise when neither is set. A policy on either key wins
    // over the command line and the other key.
    ExerciseChoice exercise = {};
    // Whether the pupil's name is asked before the run
    // (results/nameBeforeRun, off unless set), for a school whose pupils
    // share an account.
    bool nameBeforeRun = false;
    // The pupil's own box of words (lernwoerter/ordner), off unless set;
    // it may name the user like the results folder.
    WordBoxPlace words = {};
    // Every page read aloud on request (uebung/vorlesen=an).
    bool readAloud = false;
    // The setting or a Nachteilsausgleich with vorlesen=an.
    bool readsPagesAloud() const { return readAloud || accommodations.readAloud; }
    // What the school's policy gives the pupil playing (a
    // Nachteilsausgleich, [nachteilsausgleich] or [nachteilsausgleich-NAME]
    // naming accounts or groups): never from a settings file or the
    // command line, which are said on standard error when they try.
    Accommodations accommodations = {};
};

// The arguments with the program's name first; the settings' levels where
// the locations say (the system's own unless a test gives others). Reads
// only files that exist and writes none; what an administrator should know
// is said on standard error, once each.
// The account is asked for only where a policy gives accommodations.
Options readOptions(const QStringList& arguments,
    const System::SettingsLocations& locations = System::settingsLocations(),
    const std::function<System::Account()>& account = System::thisAccount);

// A folder setting with the user named in it: a leading ~, $HOME, $USER
// (and %USERNAME%, %USERPROFILE% on Windows) become the user's own.
QString expandedFolder(const QString& setting);
