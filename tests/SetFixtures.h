// SPDX-License-Identifier: GPL-3.0-or-later
// What the suites of teachers' sets share: a set to add faults to, and the
// faults as the checker says them.
#pragma once

#include "exercises/SetFormat.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

inline QStringList texts(const std::vector<SetError>& errors)
{
    QStringList list;
    for (const SetError& error : errors)
        list << error.text();
    return list;
}

// A set with one Stage A sentence, for the faults to be added to.
inline const QByteArray Head = "Titel: Probe\nTeil A:\nEr glaubt *, dass/, das/dass* es regnet.\n";
