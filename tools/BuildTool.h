// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace HarunamiBuilder {

// Runs harunami-build-database with its arguments (without the program name): builds the database,
// or with --check checks one. Returns the exit code: 0 done, 1 failed, 2 bad command line.
int RunBuildTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace HarunamiBuilder
