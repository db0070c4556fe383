// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace HarunamiBuilder {

// The KanjiVG folder used unless --kanjivg names another: the pinned npm package's.
std::filesystem::path DefaultKanjiVgFolder();

// The KANJIDIC2 file used unless --kanjidic names another: Debian's kanjidic-xml.
std::filesystem::path DefaultKanjidicFile();

// Runs harunami-build-database with its arguments (without the program name): builds the database,
// or with --check checks one. Returns the exit code: 0 done, 1 failed, 2 bad command line.
int RunBuildTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace HarunamiBuilder
