#pragma once
// How a font-coded staff text (the text tool's) is sized and set: its size
// code counts steps of five points, and it stands on its baseline four
// fifths down its height.  The drawing, its mark frame and its hit box
// must agree on both.

constexpr int CodedTextUnitPoints = 5;
constexpr double CodedTextAscent = 0.8;
