// SPDX-License-Identifier: GPL-3.0-or-later
// What an administrator, a teacher or a launcher turns on. Nothing is on
// unless it is set: on the command line for one start, in the user's
// settings (~/.config/Melvaro2/Melvaro2.conf) or in the machine's
// (/etc/xdg/Melvaro2/Melvaro2.conf); the command line wins over the
// settings, the user's over the machine's.
#pragma once

#include <QString>
#include <QStringList>

// The school's learning record store (xAPI), keyed as stores hand out keys:
// a key and a secret for HTTP Basic.
struct StoreSettings {
    QString endpoint = {}; // such as https://lrs.schule.example/xAPI/; empty: none
    QString username = {};
    QString password = {}; // from the settings files only, never the command line
    // Plain HTTP to a host other than this machine.
    bool allowInsecure = false;
};

struct ResultsOptions {
    // Where results are kept; empty when they are not.
    QString resultsFolder = {};
    StoreSettings store = {};
};

// Reads the command line (as the application object left it, without Qt's
// own options) and the settings. --help and --version answer on standard
// output and end the program, as does a mistake on the command line, on
// standard error.
ResultsOptions readOptions(const QStringList& arguments);
