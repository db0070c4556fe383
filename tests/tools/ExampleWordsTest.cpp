// SPDX-License-Identifier: MIT
#include "tools/ExampleWords.h"

#include <gtest/gtest.h>

using namespace HarunamiBuilder;

namespace {

KanjidicEntry Ranked(char32_t codePoint, std::optional<int> frequency)
{
    KanjidicEntry entry;
    entry.codePoint = codePoint;
    entry.frequency = frequency;
    return entry;
}

std::vector<std::string> Chosen(const std::vector<EdictWord>& words, char32_t character)
{
    const std::map<char32_t, KanjidicEntry> dictionary = {
        {U'学', Ranked(U'学', 63)},  {U'生', Ranked(U'生', 29)},   {U'大', Ranked(U'大', 7)},
        {U'校', Ranked(U'校', 294)}, {U'僧', Ranked(U'僧', 1200)}, {U'斈', Ranked(U'斈', std::nullopt)},
        {U'中', Ranked(U'中', 11)},  {U'院', Ranked(U'院', 150)},
    };
    std::vector<std::string> chosen;
    const auto examples = ChooseExampleWords(words, dictionary, {character});
    if (const auto found = examples.find(character); found != examples.end()) {
        for (const HarunamiCommon::ExampleWord& word : found->second) {
            chosen.push_back(word.word);
        }
    }
    return chosen;
}

EdictWord Word(const char* word)
{
    return {word, "よみ", "gloss"};
}

TEST(ExampleWordsTest, WordsInsideMoreCommonWordsComeFirstThenCommonerKanjiThenShorterOnes)
{
    const std::vector<EdictWord> words = {
        Word("学僧"),   Word("学"),     Word("学校"), Word("大学院"), Word("大学"), Word("学生"),
        Word("大学生"), Word("中学生"), Word("学ぶ"), Word("学斈"),   Word("Ｘ学"), Word("学校長"),
    };
    // 大学 stands in 大学院 and 大学生, 学生 in 大学生 and 中学生 (大 is commoner than 生), 学校 in 学校長.
    // The rest by their rarest other kanji: none beside 学ぶ's kana, then 生 (大学生 before 中学生 in
    // EDICT's order), 院, 僧; 学斈 and 学校長 with kanji of no rank come too late. 学 alone and the word
    // with a letter are no examples.
    EXPECT_EQ(Chosen(words, U'学'), (std::vector<std::string>{"大学", "学生", "学校", "学ぶ", "大学生",
                                                              "中学生", "大学院", "学僧"}));
}

TEST(ExampleWordsTest, NoMoreThanEightAndNoneForACharacterInNoWord)
{
    std::vector<EdictWord> words;
    for (const char* word :
         {"生一", "生二", "生三", "生四", "生五", "生六", "生七", "生八", "生九", "生生"}) {
        words.push_back(Word(word));
    }
    const std::vector<std::string> chosen = Chosen(words, U'生');
    ASSERT_EQ(chosen.size(), 8u);
    EXPECT_EQ(chosen.front(), "生生") << "no other kanji, so as common as a word can be";
    EXPECT_TRUE(Chosen(words, U'院').empty());
}

} // namespace
