#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine {

namespace detail {
// std::from_chars for a double (general format), for libraries without it (libc++ 13): the same
// text is taken (an optional '-', digits with an optional point and exponent, inf or nan), and
// strtod reads it, alike as the game never leaves the "C" locale.
std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value);
}  // namespace detail

// std::from_chars for a double, the library's where it has one.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  return detail::DoubleFromChars(first, last, value);
#endif
}

// The whole of `text` as a whole number of type T (no sign for unsigned types, no spaces).
template <class T>
bool ParseWhole(const std::string& text, T& out) {
  static_assert(std::is_integral_v<T>);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// The whole of `text` as a finite float or double; false for empty text, trailing characters,
// infinities, NaN and out-of-range values.
template <class T>
bool ParseFinite(const std::string& text, T& out) {
  static_assert(std::is_floating_point_v<T>);
  if (text.empty()) return false;
  size_t used = 0;
  try {
    if constexpr (std::is_same_v<T, float>)
      out = std::stof(text, &used);
    else
      out = static_cast<T>(std::stod(text, &used));
  } catch (...) {
    return false;
  }
  return used == text.size() && std::isfinite(out);
}

}  // namespace engine
