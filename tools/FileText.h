// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace HarunamiBuilder {

// The whole of an input file. Throws Error with "<file>: cannot be opened" or "<file>: cannot be read".
template <typename Error> std::string ReadFileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw Error(file.string() + ": cannot be opened");
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw Error(file.string() + ": cannot be read");
    }
    return text;
}

} // namespace HarunamiBuilder
