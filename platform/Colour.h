// SPDX-License-Identifier: GPL-3.0-or-later
// Colours as the screens give them: a platform value red + 256 green +
// 65536 blue, or one of the named colours. System colours follow the
// desktop's palette, the others are fixed.
#pragma once

#include <QColor>
#include <cstdint>

using TColor = std::uint32_t;

inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clPurple = 0x800080;
// System colours carry the high bit, as the platform value does.
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clWindow = 0x80000005;
inline constexpr TColor clBtnFace = 0x8000000F;

QColor Colour(TColor value);
