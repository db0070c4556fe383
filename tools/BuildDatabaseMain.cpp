// SPDX-License-Identifier: MIT
#include "tools/BuildTool.h"

#include <iostream>

// Hands the arguments after the program name to RunBuildTool and returns its exit code.
int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return HarunamiBuilder::RunBuildTool(arguments, std::cout, std::cerr);
}
