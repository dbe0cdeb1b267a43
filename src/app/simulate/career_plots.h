#pragma once

#include <string>
#include <vector>

#include "app/simulate/career_stats.h"

namespace md::simulate {

// The four plots of a simulation, as PNG files in `folder`; false with the reason when one
// cannot be written.
bool WritePlots(const std::vector<Career>& careers, double hours, const std::string& folder,
                std::string* error);

}  // namespace md::simulate
