#pragma once

namespace md {

// Stands beside the shared enumerations; holds nothing.
class EnumContainer {};

}  // namespace md
