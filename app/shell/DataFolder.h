// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Harunami {

// What an installed program ships for its learners: the database, its details file and the initial
// config.xml.
struct InstalledData
{
    std::filesystem::path database;
    std::filesystem::path initialConfig;
    std::optional<std::filesystem::path> details; // none when not shipped: details are then unavailable
};

// The shipped data of a program installed as <prefix>/bin/<program>: <prefix>/share/harunami/database,
// config.xml and details.sqlite. None when the database or config.xml is missing, as when the program
// runs from its build folder.
std::optional<InstalledData> FindInstalledData(const std::filesystem::path& programFolder);

// The learner's data folder, where the installed program runs: $XDG_DATA_HOME/Harunami, or
// ~/.local/share/Harunami when XDG_DATA_HOME is unset or not absolute.
std::filesystem::path LearnerDataFolder();

// Makes folder ready to run in: creates it, points "database" and "details.sqlite" at the shipped ones (a
// link, or a copy where links are refused; a details file left from an installation that shipped one is
// removed when this one ships none), and copies the initial config.xml only when there is none, so
// progress is never overwritten. Throws std::runtime_error with a message for the learner when the folder
// cannot be made ready.
void PrepareDataFolder(const std::filesystem::path& folder, const InstalledData& data);

// Where an installed program runs: prepares the learner's data folder and makes it the working folder. A
// program that is not installed (run from its build folder) stays in the folder it was started in. Returns
// the message for the learner when the folder cannot be used.
std::optional<std::string> EnterLearnerDataFolder(const std::filesystem::path& programFolder);

} // namespace Harunami
