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

// The folder of the JLPT lists used unless --jlpt names another: the pinned npm package kanji's.
std::filesystem::path DefaultJlptFolder();

// The EDICT file used unless --edict names another: Debian's edict.
std::filesystem::path DefaultEdictFile();

// The numbering table used unless --numbering names another: the one committed with the sources.
std::filesystem::path DefaultNumberingFile();

// Runs harunami-build-database with its arguments (without the program name): builds the database and
// its details file, or with --check checks them. Returns the exit code: 0 done, 1 failed, 2 bad command
// line.
int RunBuildTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace HarunamiBuilder
