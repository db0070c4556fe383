// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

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

// A save of config.xml that failed. what() is the message shown to the learner, as for every ConfigException;
// the file and the system's reason say where and why, for a window that offers to try again or elsewhere.
class ConfigSaveException : public ConfigException
{
public:
    ConfigSaveException(const std::string& message, std::filesystem::path file, std::error_code reason)
        : ConfigException(message), m_file(std::move(file)), m_reason(reason)
    {}

    // The file that could not be written.
    const std::filesystem::path& File() const { return m_file; }
    // Why, as the system said it.
    const std::error_code& Reason() const { return m_reason; }
    // Where and why in one line: "<file>: <reason>".
    std::string Details() const { return m_file.string() + ": " + m_reason.message(); }

private:
    std::filesystem::path m_file;
    std::error_code m_reason;
};

} // namespace HarunamiCommon
