// SPDX-License-Identifier: GPL-3.0-or-later
// Where the pupil's box of words lives (lernwoerter/ordner), read with the
// other settings (app/Options.h); the box itself is WordKeeper's.
#pragma once

#include <QString>

struct WordBoxPlace {
    QString folder = {}; // empty: no box
    // Inside the user's own home: made when missing, readable by the
    // owner alone. A shared folder that is missing is a failure to tell.
    bool makeFolder = false;
    // The class's learning words (lernwoerter/liste), which join the box
    // once; empty: none.
    QString list = {};
};
