// SPDX-License-Identifier: MIT
#pragma once

#include "common/CategoryProgress.h"
#include "support/FakeDatabase.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace StoreTest {

// The store asks the database for nothing but its number of categories.
using HarunamiTest::FakeDatabase;

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
// Others may enter and read it, so a test can run a step as an unprivileged user.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Where the folder is.
    const std::filesystem::path& Path() const { return m_path; }
    // Writes a file in the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;
    // The names in the folder, sorted.
    std::vector<std::string> List() const;

private:
    std::filesystem::path m_path;
};

// The learned and the untested ids of a category, in list order.
std::vector<std::uint16_t> LearnedOf(const HarunamiCommon::CategoryProgress& category);
std::vector<std::uint16_t> UntestedOf(const HarunamiCommon::CategoryProgress& category);

// The whole contents of a file.
std::string ReadBytes(const std::filesystem::path& file);
// Replaces the contents of a file in place (the same inode), or makes it.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// Whether the step runs with the test's own rights or, so that permission bits bind even for root, without
// them.
enum class Rights
{
    Own,
    Unprivileged
};

// Runs the step in a child process and returns what it returned; changes the step makes to the process
// (limits, signals) stay in the child. Unprivileged: run as root, the child first becomes the user "nobody";
// null when it could not.
std::optional<std::string> RunInChild(const std::function<std::string()>& step, Rights rights);

} // namespace StoreTest
