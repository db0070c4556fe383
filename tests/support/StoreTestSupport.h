// SPDX-License-Identifier: MIT
#pragma once

#include "common/CategoryProgress.h"
#include "common/IDatabase.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace StoreTest {

// A database that only knows how many categories it has; the store asks it for nothing else.
class FakeDatabase final : public HarunamiCommon::IDatabase
{
public:
    explicit FakeDatabase(std::uint16_t categoryCount) : m_categoryCount(categoryCount) {}
    bool ElementExists(std::uint16_t) override { return false; }
    std::unique_ptr<HarunamiCommon::Element> LoadElement(std::uint16_t) override { return nullptr; }
    bool CharacterExists(std::uint16_t) override { return false; }
    std::unique_ptr<HarunamiCommon::Character> LoadCharacter(std::uint16_t) override { return nullptr; }
    std::unique_ptr<HarunamiCommon::Category> LoadCategory(std::uint16_t) override { return nullptr; }
    std::uint16_t CharacterCount() const override { return 0; }
    std::uint16_t ElementCount() const override { return 0; }
    std::uint16_t CategoryCount() const override { return m_categoryCount; }
    void Preload(HarunamiCommon::IProgress*) override {}

private:
    std::uint16_t m_categoryCount;
};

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
