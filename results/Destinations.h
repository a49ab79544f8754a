// SPDX-License-Identifier: GPL-3.0-or-later
// Where a run's results go: a folder, a learning record store, both or
// neither. The start-up reads them from the command line, the settings and
// the policies (app/Options.h).
#pragma once

#include <QString>

// The school's learning record store (xAPI), keyed as stores hand out keys:
// a key and a secret for HTTP Basic.
struct StoreSettings {
    QString endpoint = {}; // such as https://lrs.schule.example/xAPI/; empty: none
    QString username = {};
    QString password = {}; // from the settings files only, never the command line
    // Plain HTTP to a host other than this machine.
    bool allowInsecure = false;
    // The statements name the learner by a keyed hash of the login
    // (HMAC-SHA-256 with the school's secret) and carry no typed name; with
    // no secret, by the run's id alone. The secret is never shown, logged
    // or written into results.
    bool pseudonym = false;
    QString pseudonymSecret = {};
};

struct Destinations {
    // Where results are kept; empty when they are not.
    QString folder = {};
    // The folder lies inside the user's own home: it is made when missing.
    // A shared folder that is missing is a failure to tell.
    bool makeFolder = false;
    StoreSettings store = {};
    // Each answer's time is kept in the record and the statements; off
    // (results/times=false), only what the grade needs.
    bool answerTimes = true;
};
