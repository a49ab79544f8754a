// SPDX-License-Identifier: GPL-3.0-or-later
// How the sound benchmarks report their rounds: each round's milliseconds
// and their median (the upper middle one of an even count).
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

inline double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::ranges::sort(values);
    return values[values.size() / 2];
}

inline void print(const char* what, const std::vector<double>& values)
{
    std::printf("%s:", what);
    for (const double value : values)
        std::printf(" %.1f", value);
    std::printf("  (median %.1f ms)\n", median(values));
}
