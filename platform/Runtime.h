// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time services the screens and the session use: random numbers, the
// texts of numbers and dates, and the program's title.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

// A 32-bit linear congruential generator, re-seeded from the time of day.
class RandomGenerator {
public:
    // Milliseconds since midnight UTC; tests may replace it.
    std::function<std::uint32_t()> clock = timeOfDayMs;

    void Randomize() { state = clock(); }
    // A whole number r with 0 <= r < n, every value with the same chance.
    std::int32_t RandomBelow(std::int32_t n);

    std::uint32_t state = 0;

    static std::uint32_t timeOfDayMs();
};

// The program file's name without extension, every letter after the first
// in lower case.
QString programTitle();

QString IntToStr(std::int32_t value);
// Today's local date in the system's short date format.
QString DateToStr(const QDate& date);
