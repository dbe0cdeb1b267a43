/*
 * Prints the broken rule to stderr and flushes it, since abort may not, then ends the program.
 */
#include "platform/core/check.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void CheckFailed(const char* condition, const char* rule, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: broken rule: %s (%s)\n", file, line, rule, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
