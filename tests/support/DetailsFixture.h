// SPDX-License-Identifier: MIT
#pragma once

#include "common/CharacterDetails.h"
#include "common/DatabaseWriter.h"
#include "common/DetailsWriter.h"
#include "common/ElementPayload.h"
#include "support/CategoryFixture.h"

#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// A few characters with their details, as the builder would make them, for the information dialog and the
// search.
namespace DetailsTest {

using namespace HarunamiCommon;

namespace Id {
constexpr std::uint16_t Water = 0;  // 水 スイ / みず / water
constexpr std::uint16_t Eat = 1;    // 食 with okurigana and a join mark in its KUN readings
constexpr std::uint16_t Study = 2;  // 学
constexpr std::uint16_t Person = 3; // 人, in the database only: the details file does not describe it
constexpr std::uint16_t Ga = 4;     // が, a kana: strokes only
} // namespace Id

namespace Category {
constexpr std::uint16_t Grade1 = 0; // 水 学 人
constexpr std::uint16_t Grade2 = 1; // 食
constexpr std::uint16_t N5 = 2;     // 水 食 学
constexpr std::uint16_t Voiced = 3; // が
} // namespace Category

inline DatabaseWriter FixtureCharacters()
{
    DatabaseWriter writer;
    const std::uint16_t drawing = writer.AddElement(EncodeElementPayload(CategoryTest::StripesElement(4)));
    writer.AddCharacter(drawing, "スイ", "みず、みず-", "water");
    writer.AddCharacter(drawing, "ショク、ジキ", "く.う、た.べる、-く.らう", "eat, food");
    writer.AddCharacter(drawing, "ガク", "まな.ぶ", "study, learning, science");
    writer.AddCharacter(drawing, "ジン、ニン", "ひと", "person");
    writer.AddCharacter(drawing, "ga", "", "");
    writer.AddCategory("Grade 1", {Id::Water, Id::Study, Id::Person});
    writer.AddCategory("Grade 2", {Id::Eat});
    writer.AddCategory("JLPT N5", {Id::Water, Id::Eat, Id::Study});
    writer.AddCategory("Hiragana, voiced and small", {Id::Ga});
    return writer;
}

inline CharacterDetails WaterDetails()
{
    CharacterDetails water;
    water.id = Id::Water;
    water.codePoint = U'水';
    water.strokeCount = 4;
    water.grade = 1;
    water.oldJlptLevel = 4;
    water.jlptLevel = 5;
    water.frequencyRank = 223;
    water.radicalNumber = 85;
    water.radicalGlyph = "水";
    water.words = {{"水道", "すいどう", "water supply"}, {"大水", "おおみず", "flood"}};
    return water;
}

inline std::vector<CharacterDetails> FixtureDetails()
{
    CharacterDetails eat;
    eat.id = Id::Eat;
    eat.codePoint = U'食';
    eat.strokeCount = 9;
    eat.grade = 2;
    eat.jlptLevel = 5;
    eat.radicalNumber = 184;
    eat.radicalGlyph = "食";
    eat.words = {{"食べ物", "たべもの", "food"}};
    CharacterDetails study;
    study.id = Id::Study;
    study.codePoint = U'学';
    study.strokeCount = 8;
    study.grade = 1;
    study.jlptLevel = 5;
    study.frequencyRank = 63;
    study.radicalNumber = 39;
    study.radicalGlyph = "子";
    study.words = {{"学生", "がくせい", "student"}, {"大学", "だいがく", "university"}};
    CharacterDetails ga;
    ga.id = Id::Ga;
    ga.codePoint = U'が';
    ga.strokeCount = 5;
    return {WaterDetails(), eat, study, ga};
}

inline std::vector<std::uint8_t> DetailsImage(const std::vector<CharacterDetails>& characters)
{
    DetailsWriter writer;
    for (const CharacterDetails& details : characters) {
        writer.Add(details);
    }
    return writer.Build();
}

// Files in a folder of their own that go with it.
class Files
{
public:
    Files()
    {
        if (!m_folder.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
    }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::string path = m_folder.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    QTemporaryDir m_folder;
};

} // namespace DetailsTest
