/*
 * Runs a table of texts through both the library's from_chars and the project's own
 * DoubleFromChars and requires the same outcome from each. No expected values are written down:
 * the library's answer is the reference, so the test needs a library that has from_chars for
 * doubles. For each text it compares where reading stopped, the error code and the resulting
 * value.
 */
#include "platform/core/parse_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace engine::testing {
namespace {

// The stand-in for a library without from_chars for doubles takes what the library's takes, to the
// same character, and reads the same value (bit for bit) or refuses alike, leaving the value be.
TEST(ParseNumberTest, DoubleFromCharsReadsAsTheLibraryDoes) {
  // Many entries are only partly numbers, and the stopping point matters there: "1e" and "1e+" end
  // after the 1 because an exponent without digits is not taken, "1e+5x" ends before the x, and
  // "0x10" reads just the 0. A leading plus or space is refused. The last rows probe the edges of
  // the range, rounding of long digit strings, and a zero with a huge exponent.
  const char* texts[] = {"0",
                         "-0",
                         "1",
                         "42",
                         "3.25",
                         "-3.25",
                         "1.",
                         ".5",
                         "-.5",
                         "00012.50",
                         "1e5",
                         "1E+5",
                         "2.5e-3",
                         "1e",
                         "1e+",
                         "1e+5x",
                         "1.5.5",
                         "12abc",
                         "1,5",
                         "0x10",
                         "+1",
                         " 1",
                         "",
                         "-",
                         ".",
                         "-.",
                         "-.e1",
                         "e5",
                         "abc",
                         "inf",
                         "-INF",
                         "Infinity",
                         "infinit",
                         "nan",
                         "-nan",
                         "NaN(abc_1)",
                         "nan(",
                         "nan()",
                         "1e-310",
                         "4.9e-324",
                         "2e-324",
                         "1e-400",
                         "1e400",
                         "1.8e308",
                         "1.7976931348623157e308",
                         "0.1000000000000000055511151231257827",
                         "123456789012345678901234567890",
                         "0e999999"};
  for (const char* text : texts) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    const char* last = text + std::strlen(text);
    double expected = 7, got = 7;
    const auto library = std::from_chars(text, last, expected);
    const auto standIn = detail::DoubleFromChars(text, last, got);
    EXPECT_EQ(standIn.ptr - text, library.ptr - text);
    EXPECT_EQ(standIn.ec, library.ec);
    // NaN has many bit patterns, so only its sign is compared; other values are compared by their
    // bytes, which also tells -0 from 0.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got));
      EXPECT_EQ(std::signbit(got), std::signbit(expected));
    } else {
      EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got << " vs " << expected;
    }
  }
}

}  // namespace
}  // namespace engine::testing
