#pragma once

#include <string>

namespace engine {

// Decimal digits grouped by thousands with commas: 10000 -> "10,000".
std::string FormatThousands(long long value);

}  // namespace engine
