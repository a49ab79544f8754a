// SPDX-License-Identifier: GPL-3.0-or-later
#include "Runtime.h"

#include "Regional.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

// Supplies random numbers, the program's title and the texts of numbers and dates; only the
// generator keeps state between calls.
std::int32_t RandomGenerator::RandomBelow(std::int32_t n)
{
    state = state * 134775813u + 1u;
    // The product's high 32 bits scale the state to 0..n-1: state 0x80000000 with n = 10 gives 5.
    return std::int32_t((std::uint64_t(state) * std::uint64_t(std::uint32_t(n))) >> 32);
}

std::uint32_t RandomGenerator::timeOfDayMs()
{
    return std::uint32_t(QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay());
}

QString programTitle()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
}

QString IntToStr(std::int32_t value)
{
    return QString::number(value);
}

QString DateToStr(const QDate& date)
{
    return Regional::shortDate(date);
}
