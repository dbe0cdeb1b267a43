#pragma once

#include <string>
#include <vector>

namespace md::simulate {

// `merge-duel simulate ...`: the arguments after the word. Returns the exit code.
int RunSimulate(const std::vector<std::string>& args, const char* argv0);

}  // namespace md::simulate
