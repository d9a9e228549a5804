// Eight-way facing and movement codes, clockwise from west; north is up the screen.
#pragma once

#include <cstdint>

using Direction = int32_t;

constexpr Direction DIR_NONE = 0;
constexpr Direction DIR_W = 1;
constexpr Direction DIR_NW = 2;
constexpr Direction DIR_N = 3;
constexpr Direction DIR_NE = 4;
constexpr Direction DIR_E = 5;
constexpr Direction DIR_SE = 6;
constexpr Direction DIR_S = 7;
constexpr Direction DIR_SW = 8;
