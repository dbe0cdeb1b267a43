#pragma once

#include <cstdint>

namespace md::plot {

// A 5 x 7 pixel font for plot labels, drawn at whole-number scales.
struct BitmapFont {
  static constexpr int kColumns = 5, kRows = 7;
  static constexpr int kAdvance = kColumns + 1;  // with one column of space
  // The rows of a character, or null for one the font lacks (drawn as a space).
  static const uint8_t* Rows(char c);
};

}  // namespace md::plot
