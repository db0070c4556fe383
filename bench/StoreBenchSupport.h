// SPDX-License-Identifier: MIT
#pragma once

#include "common/IDatabase.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace StoreBench {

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

// A fresh temporary folder for a config.xml, removed with everything in it at the end.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "harunami-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        m_folder = pattern;
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path File() const { return m_folder / "config.xml"; }

private:
    std::filesystem::path m_folder;
};

} // namespace StoreBench
