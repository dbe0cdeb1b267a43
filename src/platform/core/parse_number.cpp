/*
 * Reads a double in two passes: NumberEnd finds where the number stops, then strtod converts
 * exactly that slice. The scan decides what is accepted, so "0x10" reads as 0 and stops at the x,
 * and a leading space or plus sign fails. The value is written only on success.
 */
#include "platform/core/parse_number.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace engine::detail {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether [p, last) starts with `word` (lower case), in any case.
bool StartsWith(const char* p, const char* last, std::string_view word) {
  if (static_cast<size_t>(last - p) < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (Lower(p[i]) != word[i]) return false;
  return true;
}

const char* SkipDigits(const char* p, const char* last) {
  while (p != last && IsDigit(*p)) ++p;
  return p;
}

// The end of the longest number from_chars takes at `p` (after the sign), or null for none.
const char* NumberEnd(const char* p, const char* last) {
  if (StartsWith(p, last, "infinity")) return p + 8;
  if (StartsWith(p, last, "inf")) return p + 3;
  if (StartsWith(p, last, "nan")) {
    const char* end = p + 3;
    if (end == last || *end != '(') return end;
    const char* q = end + 1;
    while (q != last && (IsDigit(*q) || *q == '_' || (Lower(*q) >= 'a' && Lower(*q) <= 'z'))) ++q;
    return q != last && *q == ')' ? q + 1 : end;
  }
  const char* whole = SkipDigits(p, last);
  const char* end = whole;
  if (end != last && *end == '.') end = SkipDigits(end + 1, last);
  // "." alone is refused, while ".5" and "5." pass.
  if (whole == p && end - p <= 1) return nullptr;  // no digit before or after the point
  if (end != last && (*end == 'e' || *end == 'E')) {
    const char* q = end + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    // An exponent without digits is left unread: "2e+" ends after the 2.
    if (const char* digits = SkipDigits(q, last); digits != q) end = digits;
  }
  return end;
}

}  // namespace

std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
  const char* start = first != last && *first == '-' ? first + 1 : first;
  const char* end = NumberEnd(start, last);
  if (!end) return {first, std::errc::invalid_argument};
  // strtod needs a terminated string, which the range need not be.
  const std::string text(first, end);
  const int savedErrno = errno;
  errno = 0;
  char* used = nullptr;
  const double read = std::strtod(text.c_str(), &used);
  // strtod may also set ERANGE for tiny subnormal results; those are kept, and only a collapse to
  // zero or infinity counts as out of range.
  const bool outOfRange = errno == ERANGE && (read == 0 || std::isinf(read));
  errno = savedErrno;
  // A partial read, as under a locale with another decimal point, is an error.
  if (used != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
  if (outOfRange) return {end, std::errc::result_out_of_range};
  value = read;
  return {end, std::errc()};
}

}  // namespace engine::detail
