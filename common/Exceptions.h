// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace HarunamiCommon {

// Failure to open or read the character database; what() is the message shown to the learner.
class DatabaseLoadException : public std::runtime_error
{
public:
    explicit DatabaseLoadException(const std::string& message) : std::runtime_error(message) {}
};

// Failure to read or write config.xml; what() is the message shown to the learner.
class ConfigException : public std::runtime_error
{
public:
    explicit ConfigException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace HarunamiCommon
