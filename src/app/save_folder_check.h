#pragma once

#include <string>

namespace md {

// Why the save cannot be written in `dataFolder`, or empty when it can: the folder takes a new file (a
// probe, made and removed again), and the save's place and its temporary's (beside the file a link
// points at) hold a file or nothing.
std::string SaveFolderProblem(const std::string& dataFolder);

}  // namespace md
