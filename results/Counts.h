// SPDX-License-Identifier: GPL-3.0-or-later
// A count as the teacher's side prints it, in German singular or plural:
// "1 Lauf", "2 Läufe".
#pragma once

#include <QString>

inline QString counted(qsizetype n, const QString& one, const QString& many)
{
    return QString::number(n) + u' ' + (n == 1 ? one : many);
}
