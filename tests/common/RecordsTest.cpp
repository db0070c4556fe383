// SPDX-License-Identifier: MIT
#include "common/Category.h"
#include "common/Character.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

using namespace HarunamiCommon;
using namespace std::string_literals;

// Checks the character and category records as plain holders of values. Fresh records have no
// texts, and a table runs the same strings through the text setters of both types to show what is
// kept. The remaining tests cover overwriting and clearing, the independence of a copy, and the
// order and index checks of a category's id list.
TEST(CharacterTest, StartsEmptyWithTheUnsetId)
{
    const Character character;
    EXPECT_EQ(character.GetId(), 0xFFFF);
    EXPECT_EQ(character.GetElementId(), 0);
    EXPECT_FALSE(character.GetOnReading());
    EXPECT_FALSE(character.GetKunReading());
    EXPECT_FALSE(character.GetMeaning());
}

// given is a std::string and not a char pointer, so that it can carry zero bytes to the setter. An
// empty kept means that the getter returns no text.
struct TextCase
{
    const char* name;
    std::string given;
    std::optional<std::string> kept;
};

void PrintTo(const TextCase& row, std::ostream* out)
{
    *out << row.name;
}

class RecordTextTest : public testing::TestWithParam<TextCase>
{};

TEST_P(RecordTextTest, EveryTextSetterKeepsTheTextUpToItsFirstZeroByteAndNoneForEmpty)
{
    const TextCase& c = GetParam();
    Character character;
    character.SetOnReading(c.given);
    character.SetKunReading(c.given);
    character.SetMeaning(c.given);
    EXPECT_EQ(character.GetOnReading(), c.kept);
    EXPECT_EQ(character.GetKunReading(), c.kept);
    EXPECT_EQ(character.GetMeaning(), c.kept);

    Category category;
    category.SetName(c.given);
    EXPECT_EQ(category.GetName(), c.kept);
}

// The s suffix keeps the bytes after the zero: without it the literal would end there before
// reaching the setter, and the row would prove nothing. The byte \xFF can never occur in UTF-8, so
// its row shows that texts are not validated or converted.
INSTANTIATE_TEST_SUITE_P(
    Texts, RecordTextTest,
    testing::Values(TextCase{"Plain", "mizu", "mizu"}, TextCase{"Empty", "", std::nullopt},
                    TextCase{"ZeroByteInside", "ab\0cd"s, "ab"},
                    TextCase{"ZeroByteFirst", "\0cd"s, std::nullopt},
                    TextCase{"EightBitBytesUnchanged", "\xE6\xB0\xB4\xFF", "\xE6\xB0\xB4\xFF"}),
    [](const testing::TestParamInfo<TextCase>& row) { return row.param.name; });

TEST(CharacterTest, SettingEmptyTextClearsAnEarlierValue)
{
    Character character;
    character.SetMeaning("water");
    character.SetMeaning("");
    EXPECT_FALSE(character.GetMeaning());
    character.SetOnReading("sui");
    character.SetOnReading("ka");
    EXPECT_EQ(character.GetOnReading(), "ka");
}

TEST(CharacterTest, CopyKeepsItsOwnTextsWhenTheSourceGoes)
{
    // The source lives on the heap so that it can be destroyed before the copy is read. Changing
    // its meaning first also shows that the two do not share text while both exist.
    auto source = std::make_unique<Character>();
    source->SetId(12);
    source->SetElementId(34);
    source->SetOnReading("SUI");
    source->SetKunReading("mizu");
    source->SetMeaning("water");
    const Character copy(*source);
    source->SetMeaning("changed");
    source.reset();
    EXPECT_EQ(copy.GetId(), 12);
    EXPECT_EQ(copy.GetElementId(), 34);
    EXPECT_EQ(copy.GetOnReading(), "SUI");
    EXPECT_EQ(copy.GetKunReading(), "mizu");
    EXPECT_EQ(copy.GetMeaning(), "water");
}

TEST(CategoryTest, KeepsIdsInOrderWithRepeatsAndChecksTheIndex)
{
    Category category;
    EXPECT_FALSE(category.GetName());
    EXPECT_EQ(category.GetCharacterCount(), 0);
    EXPECT_THROW(category.GetCharacterId(0), std::out_of_range);

    // The repeated 5 must stay and the ids must not be sorted: 5, 2, 5 comes back as added.
    category.AddCharacterId(5);
    category.AddCharacterId(2);
    category.AddCharacterId(5);
    ASSERT_EQ(category.GetCharacterCount(), 3);
    EXPECT_EQ(category.GetCharacterId(0), 5);
    EXPECT_EQ(category.GetCharacterId(1), 2);
    EXPECT_EQ(category.GetCharacterId(2), 5);
    // Caught by hand because EXPECT_THROW checks the type but not the message, and the exact
    // wording is part of what is expected here. The index equals the count, 3, the first one out
    // of range.
    try {
        category.GetCharacterId(category.GetCharacterCount());
        FAIL() << "index past the count was accepted";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
}
