// SPDX-License-Identifier: MIT
#include "tools/BuildTool.h"

#include "BuilderTestSupport.h"
#include "tools/DatabaseBuilder.h"
#include "tools/KanaTable.h"
#include "tools/KanjiVgReader.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

using namespace HarunamiBuilder;
using testing::HasSubstr;

namespace {

// Two grade 1 kanji, of which only 日 has a drawing; every kana has one, but あ's is damaged.
class TinyInputs
{
public:
    TinyInputs()
    {
        std::filesystem::create_directory(KanjiVg());
        for (const auto& table : {BasicHiragana(), BasicKatakana()}) {
            for (const Kana& kana : table) {
                WriteDrawing(kana.codePoint, "<path d='M10,10 c10,0 20,10 30,30'/>");
            }
        }
        WriteDrawing(U'あ', "<path d='M10,10 c10,0 20,10'/>");
        WriteDrawing(U'日', "<path d='M31.5,24.5v64'/><path d='M33.5,26h45v63'/><path d='M34,55h44'/>"
                            "<path d='M34,86.5h44'/>");
        m_folder.Write("kanjidic2.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<kanjidic2>
<character><literal>日</literal><misc><grade>1</grade><stroke_count>4</stroke_count><freq>1</freq></misc>
<reading_meaning><rmgroup><reading r_type="ja_on">ニチ</reading><reading r_type="ja_kun">ひ</reading>
<meaning>day</meaning><meaning>sun</meaning></rmgroup></reading_meaning></character>
<character><literal>月</literal><misc><grade>1</grade><stroke_count>4</stroke_count><freq>2</freq></misc></character>
</kanjidic2>
)");
    }

    std::filesystem::path Folder() const { return m_folder.Path(); }
    std::filesystem::path KanjiVg() const { return Folder() / "kanjivg"; }
    std::filesystem::path Kanjidic() const { return Folder() / "kanjidic2.xml"; }

    // Runs the tool with {kanjivg}, {kanjidic} and {folder} in the arguments standing for the paths.
    int Run(std::vector<std::string> arguments)
    {
        for (std::string& argument : arguments) {
            Substitute(argument, "{kanjivg}", KanjiVg().string());
            Substitute(argument, "{kanjidic}", Kanjidic().string());
            Substitute(argument, "{folder}", Folder().string());
        }
        m_out.str({});
        m_err.str({});
        return RunBuildTool(arguments, m_out, m_err);
    }

    std::string Out() const { return m_out.str(); }
    std::string Err() const { return m_err.str(); }

private:
    void WriteDrawing(char32_t codePoint, const std::string& paths) const
    {
        m_folder.Write("kanjivg/" + KanjiVgFileName(codePoint), KanjiVgSvg(paths));
    }

    static void Substitute(std::string& text, const std::string& name, const std::string& value)
    {
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + value.size())) {
            text.replace(at, name.size(), value);
        }
    }

    TempFolder m_folder;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(BuildToolTest, BuildsSkippingBadDrawingsAndSaysWhatWentIn)
{
    TinyInputs inputs;
    ASSERT_EQ(inputs.Run({"--kanjivg", "{kanjivg}", "--kanjidic", "{kanjidic}", "--output", "{folder}/db"}),
              0)
        << inputs.Err();
    EXPECT_THAT(inputs.Out(), HasSubstr("  characters: 92 (2 left out, 94 ids)\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("  elements:   92\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("  categories: 14\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("    Hiragana             45\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("    Katakana             46\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("    Grade 1               1\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("    Old JLPT level 1      0\n"));
    const auto size = std::filesystem::file_size(inputs.Folder() / "db");
    EXPECT_THAT(inputs.Out(), HasSubstr("  file size:  " + std::to_string(size) + " bytes\n"));

    const std::string kanjiVg = inputs.KanjiVg().string();
    EXPECT_THAT(inputs.Err(), HasSubstr("warning: U+3042 あ left out: " + kanjiVg +
                                        "/03042.svg: stroke 1: a number is expected"));
    EXPECT_THAT(inputs.Err(),
                HasSubstr("warning: U+6708 月 left out: " + kanjiVg + "/06708.svg: no such file\n"));
    // Nothing but the database is left beside it.
    EXPECT_EQ(FileNames(inputs.Folder()), (std::vector<std::string>{"db", "kanjidic2.xml", "kanjivg"}));

    // The left-out characters keep their ids and are out of their categories.
    EXPECT_EQ(inputs.Run({"--check", "--kanjidic", "{kanjidic}", "--output", "{folder}/db"}), 0)
        << inputs.Err();
    EXPECT_THAT(inputs.Out(), HasSubstr("  characters: 92 load (2 ids without a character)\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("Check passed\n"));
}

TEST(BuildToolTest, TheSameInputsGiveTheSameBytes)
{
    TinyInputs inputs;
    ASSERT_EQ(inputs.Run({"--kanjivg", "{kanjivg}", "--kanjidic", "{kanjidic}", "--output", "{folder}/one"}),
              0);
    ASSERT_EQ(inputs.Run({"--kanjivg", "{kanjivg}", "--kanjidic", "{kanjidic}", "--output", "{folder}/two"}),
              0);
    const std::string one = ReadBytes(inputs.Folder() / "one");
    EXPECT_GT(one.size(), 1000u);
    EXPECT_EQ(one, ReadBytes(inputs.Folder() / "two"));
}

struct FailureCase
{
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
};

// Test listings show the row by its name.
void PrintTo(const FailureCase& row, std::ostream* out)
{
    *out << row.name;
}

class BuildToolFailureTest : public testing::TestWithParam<FailureCase>
{};

TEST_P(BuildToolFailureTest, ExitsWithACodeAndAMessageAndWritesNothing)
{
    TinyInputs inputs;
    EXPECT_EQ(inputs.Run(GetParam().arguments), GetParam().exitCode);
    std::string message = GetParam().message;
    const std::string folder = "{folder}";
    if (const auto at = message.find(folder); at != std::string::npos) {
        message.replace(at, folder.size(), inputs.Folder().string());
    }
    EXPECT_THAT(inputs.Err(), HasSubstr(message));
    EXPECT_EQ(FileNames(inputs.Folder()), (std::vector<std::string>{"kanjidic2.xml", "kanjivg"}));
}

INSTANTIATE_TEST_SUITE_P(
    BadRuns, BuildToolFailureTest,
    testing::Values(
        FailureCase{"MissingKanjiVgFolder",
                    {"--kanjivg", "{folder}/none", "--kanjidic", "{kanjidic}", "--output", "{folder}/db"},
                    1,
                    "harunami-build-database: {folder}/none: no such KanjiVG folder\n"},
        FailureCase{"KanjiVgFolderWithoutDrawings",
                    {"--kanjivg", "{folder}", "--kanjidic", "{kanjidic}", "--output", "{folder}/db"},
                    1,
                    "harunami-build-database: {folder}: none of the 94 drawings needed is there or usable"},
        FailureCase{
            "MissingDictionary",
            {"--kanjivg", "{kanjivg}", "--kanjidic", "{folder}/none.xml.gz", "--output", "{folder}/db"},
            1,
            "harunami-build-database: {folder}/none.xml.gz: cannot be opened\n"},
        FailureCase{
            "DictionaryThatIsNotKanjidic",
            {"--kanjivg", "{kanjivg}", "--kanjidic", "{kanjivg}/065e5.svg", "--output", "{folder}/db"},
            1,
            "065e5.svg: the document is not KANJIDIC2"},
        FailureCase{"OutputFolderMissing",
                    {"--kanjivg", "{kanjivg}", "--kanjidic", "{kanjidic}", "--output", "{folder}/none/db"},
                    1,
                    "{folder}/none/db: cannot create a temporary file beside it (No such file or directory)"},
        FailureCase{"CheckOfAMissingDatabase",
                    {"--check", "--kanjidic", "{kanjidic}", "--output", "{folder}/db"},
                    1,
                    "error: {folder}/db: Unable to open database\nCheck failed: 1 problems\n"},
        FailureCase{"UnknownArgument", {"--fast"}, 2, "unknown argument '--fast'"},
        FailureCase{
            "OptionWithoutValue", {"--kanjidic", "{kanjidic}", "--output"}, 2, "--output needs a value"}),
    CaseName());

TEST(WriteFileAtomicallyTest, ReplacesTheWholeFile)
{
    const TempFolder folder;
    const auto file = folder.Write("database", std::string(100, 'x'));
    WriteFileAtomically(file, {1, 2, 3});
    EXPECT_EQ(ReadBytes(file), std::string("\1\2\3"));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"database"});
}

TEST(WriteFileAtomicallyTest, AFailedRenameLeavesTheTargetAndNoTemporaryFile)
{
    const TempFolder folder;
    const auto target = folder.Path() / "database";
    std::filesystem::create_directory(target);
    folder.Write("database/keep", "old");
    EXPECT_THROW(WriteFileAtomically(target, {1, 2, 3}), BuildError);
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"database"});
    EXPECT_EQ(ReadBytes(target / "keep"), "old");
}

} // namespace
