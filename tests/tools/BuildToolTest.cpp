// SPDX-License-Identifier: MIT
#include "tools/BuildTool.h"

#include "BuilderTestSupport.h"
#include "common/Database.h"
#include "common/DetailsReader.h"
#include "tools/DatabaseBuilder.h"
#include "tools/JlptLists.h"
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

// Runs the build tool from its arguments to its files on a handful of inputs in a temporary
// folder, and compares exit codes, printed text, folder contents and the databases read back.
// TinyInputs writes the inputs, fills paths into the arguments and keeps the text of the latest
// run, so a test builds first, then checks or changes an input and builds again. Ids carry over
// between builds through the numbering file, which a build extends. Runs that must fail share one
// test body fed from a table, and the last tests call WriteFileAtomically directly.
const char* const TinyKanjidic = R"(<?xml version="1.0" encoding="UTF-8"?>
<kanjidic2>
<character><literal>日</literal><radical><rad_value rad_type="classical">72</rad_value></radical>
<misc><grade>1</grade><stroke_count>4</stroke_count><freq>1</freq></misc>
<reading_meaning><rmgroup><reading r_type="ja_on">ニチ</reading><reading r_type="ja_kun">ひ</reading>
<meaning>day</meaning><meaning>sun</meaning></rmgroup></reading_meaning></character>
<character><literal>月</literal><misc><grade>1</grade><stroke_count>4</stroke_count><freq>2</freq></misc></character>
</kanjidic2>
)";

// Two grade 1 kanji of JLPT N5, of which only 日 has a drawing; every kana has one, but あ's is damaged;
// a few words; a numbering table with no entries yet.
class TinyInputs
{
public:
    TinyInputs()
    {
        // The folder has to exist before the first WriteDrawing(), since opening a file for
        // writing does not create its folder; the same goes for jlpt below.
        std::filesystem::create_directory(KanjiVg());
        for (const auto& table :
             {BasicHiragana(), BasicKatakana(), VoicedAndSmallHiragana(), VoicedAndSmallKatakana()}) {
            for (const Kana& kana : table) {
                // One path element, so each kana drawn here has one stroke.
                WriteDrawing(kana.codePoint, "<path d='M10,10 c10,0 20,10 30,30'/>");
            }
        }
        // Overwrites the good drawing the loop wrote for あ. The curve command c takes six numbers
        // and gets four, so reading stops where the fifth is expected.
        WriteDrawing(U'あ', "<path d='M10,10 c10,0 20,10'/>");
        WriteDrawing(U'日', FourStrokes);
        m_folder.Write("kanjidic2.xml", TinyKanjidic);
        std::filesystem::create_directory(Folder() / "jlpt");
        for (int level = 1; level <= 5; ++level) {
            // A list file is written for each of the five levels; the four other than N5 hold an
            // empty array, so those categories exist without members.
            m_folder.Write("jlpt/" + JlptListFileName(level), level == 5 ? "[\"日\", \"月\"]" : "[]");
        }
        // Four words, of which three become examples: 日 [ひ] is just the character itself and is
        // not among the words the first test reads back. 月日 is listed last but ranks first there.
        m_folder.Write("edict",
                       EucJp("日本 [にほん] /(n) Japan/(P)/\n毎日 [まいにち] /(n,adv) every day/(P)/\n"
                             "日 [ひ] /(n) day/(P)/\n月日 [つきひ] /(n) time/(P)/\n"));
        m_folder.Write("numbering.txt", FreshNumbering);
    }

    // Holds a comment line and no entries, so the first build gives out ids from 0. Tests also
    // compare the file with this text to show that a run left the numbering alone.
    static constexpr const char* FreshNumbering = "# numbering\n";
    // Four path elements, matching the stroke count of 4 that the dictionaries in these tests give
    // 日, 月 and 火.
    static constexpr const char* FourStrokes = "<path d='M31.5,24.5v64'/><path d='M33.5,26h45v63'/>"
                                               "<path d='M34,55h44'/><path d='M34,86.5h44'/>";

    std::filesystem::path Folder() const { return m_folder.Path(); }
    std::filesystem::path KanjiVg() const { return Folder() / "kanjivg"; }
    std::filesystem::path Kanjidic() const { return Folder() / "kanjidic2.xml"; }
    std::filesystem::path NumberingFile() const { return Folder() / "numbering.txt"; }

    // Runs the tool with {kanjivg}, {kanjidic} and {folder} in the arguments standing for the paths; the
    // JLPT lists, EDICT and the numbering are the fixture's unless the arguments name others.
    int Run(std::vector<std::string> arguments)
    {
        // The defaults go in front so that an option repeated by the test comes later and wins, as
        // the MissingNumbering, MissingJlptLists and MissingEdict rows need.
        arguments.insert(arguments.begin(), {"--jlpt", "{folder}/jlpt", "--edict", "{folder}/edict",
                                             "--numbering", "{folder}/numbering.txt"});
        // Runs after the defaults are inserted, because they contain {folder} too.
        for (std::string& argument : arguments) {
            Substitute(argument, "{kanjivg}", KanjiVg().string());
            Substitute(argument, "{kanjidic}", Kanjidic().string());
            Substitute(argument, "{folder}", Folder().string());
        }
        // Emptied before each run, so Out() and Err() show the latest run alone; a test must look
        // at a build's text before it calls Check().
        m_out.str({});
        m_err.str({});
        return RunBuildTool(arguments, m_out, m_err);
    }

    // Names no details file; the tool then writes details.sqlite beside the database, which the
    // tests open under that name.
    int Build()
    {
        return Run({"--kanjivg", "{kanjivg}", "--kanjidic", "{kanjidic}", "--output", "{folder}/db"});
    }
    // Needs no drawings folder: a check reads what the build wrote and compares it with the
    // dictionary and the numbering.
    int Check() { return Run({"--check", "--kanjidic", "{kanjidic}", "--output", "{folder}/db"}); }

    std::string Out() const { return m_out.str(); }
    std::string Err() const { return m_err.str(); }

    // Replaces a drawing already there. It changes files and no member, so it can be const.
    void WriteDrawing(char32_t codePoint, const std::string& paths) const
    {
        m_folder.Write("kanjivg/" + KanjiVgFileName(codePoint), KanjiVgSvg(paths));
    }
    void WriteKanjidic(const std::string& text) const { m_folder.Write("kanjidic2.xml", text); }

private:
    // Replaces every occurrence of name in text, and leaves text as it is when there is none.
    static void Substitute(std::string& text, const std::string& name, const std::string& value)
    {
        // The search goes on behind the inserted value, so a path that happened to contain the
        // name would not be replaced again without end.
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + value.size())) {
            text.replace(at, name.size(), value);
        }
    }

    // Removes the folder when the fixture is destroyed. Readers that a test declares after its
    // TinyInputs are destroyed earlier, so their files are closed by then.
    TempFolder m_folder;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

// Lists files and folders directly inside folder, without going down into them. The names are
// sorted because directory iteration has no set order, and the tests compare whole lists.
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
    ASSERT_EQ(inputs.Build(), 0) << inputs.Err();
    // 92 basic kana, 73 voiced and small kana and 2 kanji take 167 ids. あ with its damaged drawing
    // and 月 without one are left out, which leaves 165 characters.
    EXPECT_THAT(inputs.Out(), HasSubstr("  characters: 165 (2 left out, 167 ids)\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("  elements:   165\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("  categories: 21\n"));
    // One short of the 46 basic hiragana because あ is missing; Katakana below is complete. Grade 1
    // and JLPT N5 both list 日 and 月 and keep only 日.
    EXPECT_THAT(inputs.Out(), HasSubstr("    Hiragana                       45\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("    Katakana                       46\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("    Grade 1                         1\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("    Old JLPT level 1                0\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("    Hiragana, voiced and small     35\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("    JLPT N5                         1\n"));
    // The size comes from the finished file, so the printed figure must match what is on disk.
    const auto size = std::filesystem::file_size(inputs.Folder() / "db");
    EXPECT_THAT(inputs.Out(), HasSubstr("  file size:  " + std::to_string(size) + " bytes\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("Wrote " + (inputs.Folder() / "details.sqlite").string() +
                                        "\n  characters: 165\n  words:      3\n"));
    EXPECT_THAT(inputs.Out(),
                HasSubstr(": 167 character ids, 21 categories (167 ids and 21 categories added)\n"));

    const std::string kanjiVg = inputs.KanjiVg().string();
    // A damaged drawing is reported with the stroke where reading failed, and a missing one,
    // below, as a missing file. Neither stops the build: the exit code above is 0.
    EXPECT_THAT(inputs.Err(), HasSubstr("warning: U+3042 あ left out: " + kanjiVg +
                                        "/03042.svg: stroke 1: a number is expected"));
    EXPECT_THAT(inputs.Err(),
                HasSubstr("warning: U+6708 月 left out: " + kanjiVg + "/06708.svg: no such file\n"));
    // Nothing but the database and its details is left beside it.
    EXPECT_EQ(FileNames(inputs.Folder()),
              (std::vector<std::string>{"db", "details.sqlite", "edict", "jlpt", "kanjidic2.xml", "kanjivg",
                                        "numbering.txt"}));

    // The left-out characters keep their ids and are out of their categories.
    EXPECT_EQ(inputs.Check(), 0) << inputs.Err();
    // Check() has replaced the captured text, so these lines come from the check and not from the
    // build.
    EXPECT_THAT(inputs.Out(), HasSubstr("  characters: 165 load (2 ids without a character)\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("  details:    165 characters, 1 with example words, 3 words\n"));
    EXPECT_THAT(inputs.Out(), HasSubstr("Check passed\n"));

    HarunamiCommon::DetailsReader details((inputs.Folder() / "details.sqlite").string());
    // The basic kana fill ids 0 to 91, so the first kanji, 日, has 92 and 月 has 93. The voiced and
    // small kana begin at 94 with が.
    const std::optional<HarunamiCommon::CharacterDetails> day = details.Load(92);
    // Stops the test here if the record is missing, since the lines below dereference it.
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(day->codePoint, U'日');
    EXPECT_EQ(day->strokeCount, 4);
    EXPECT_EQ(day->jlptLevel, 5);
    EXPECT_EQ(day->radicalNumber, 72);
    EXPECT_EQ(day->radicalGlyph, "日");
    // 月 is commoner than 本 and 毎, which KANJIDIC2 does not rank here.
    EXPECT_EQ(day->words, (std::vector<HarunamiCommon::ExampleWord>{{"月日", "つきひ", "time"},
                                                                    {"日本", "にほん", "Japan"},
                                                                    {"毎日", "まいにち", "every day"}}));
    EXPECT_EQ(details.Load(93), std::nullopt) << "月 is not in the database";
    // が is not in the dictionary, so the count can only come from its drawing, which has one path.
    EXPECT_EQ(details.Load(94)->strokeCount, 1) << "a kana's count is its drawing's";
}

// Later inputs that lose 日, bring 火 and the missing drawing of 月, then lose 火's drawing: every
// character keeps the id it had, and the numbering only grows.
TEST(BuildToolTest, OldIdsStayWhenTheInputsLoseOrGainCharacters)
{
    TinyInputs inputs;
    ASSERT_EQ(inputs.Build(), 0) << inputs.Err();
    // Kept to compare byte by byte: later builds may append to the table but must not rewrite a
    // line of it.
    const std::string firstNumbering = ReadFileBytes(inputs.NumberingFile());
    {
        HarunamiCommon::Database database((inputs.Folder() / "db").string());
        // Fixes what ids 92 and 94 stand for before the inputs change, so the checks after the
        // second build show that 94 did not move and that 92 was emptied, not reused. The block
        // closes the database before the next build replaces its file.
        ASSERT_EQ(database.LoadCharacter(92)->GetMeaning(), "day, sun");
        ASSERT_EQ(database.LoadCharacter(94)->GetOnReading(), "ga");
    }

    // 日 is gone from the dictionary although the N5 list still names it; a list alone puts no
    // kanji in a category, hence the warning below. 火 is new with rank 1, ahead of 月 with rank 2.
    inputs.WriteKanjidic(R"(<kanjidic2>
<character><literal>火</literal><misc><grade>1</grade><stroke_count>4</stroke_count><freq>1</freq></misc>
<reading_meaning><rmgroup><reading r_type="ja_on">カ</reading><meaning>fire</meaning></rmgroup></reading_meaning></character>
<character><literal>月</literal><misc><grade>1</grade><stroke_count>4</stroke_count><freq>2</freq></misc>
<reading_meaning><rmgroup><reading r_type="ja_on">ゲツ</reading><meaning>month</meaning></rmgroup></reading_meaning></character>
</kanjidic2>
)");
    // 月 was numbered in the first build without being stored, so its drawing now fills the empty
    // id 93.
    inputs.WriteDrawing(U'月', TinyInputs::FourStrokes);
    inputs.WriteDrawing(U'火', TinyInputs::FourStrokes);
    ASSERT_EQ(inputs.Build(), 0) << inputs.Err();
    EXPECT_THAT(inputs.Err(),
                HasSubstr("warning: U+65E5 日 left out: numbered, but in no category now; its id 92 "
                          "stays empty\n"));
    const std::string secondNumbering = ReadFileBytes(inputs.NumberingFile());
    // Ids 0 to 166 are taken, so 火 gets 167. It is the only new line: 日 keeps its entry, and no
    // category is added.
    EXPECT_EQ(secondNumbering, firstNumbering + "character\t167\tU+706B\t火\n");
    {
        HarunamiCommon::Database database((inputs.Folder() / "db").string());
        // Counts ids and not stored characters: 0 to 167 makes 168, although あ and 日 have no
        // character behind theirs.
        EXPECT_EQ(database.CharacterCount(), 168u);
        EXPECT_FALSE(database.CharacterExists(92));
        EXPECT_EQ(database.LoadCharacter(93)->GetMeaning(), "month");
        EXPECT_EQ(database.LoadCharacter(94)->GetOnReading(), "ga");
        EXPECT_EQ(database.LoadCharacter(167)->GetMeaning(), "fire");
        // Categories 0 and 1 are the basic kana, so Grade 1 is 2. Its members follow frequency and
        // not id, which puts the new 167 before the old 93.
        const std::unique_ptr<HarunamiCommon::Category> grade1 = database.LoadCategory(2);
        ASSERT_EQ(grade1->GetCharacterCount(), 2u);
        EXPECT_EQ(grade1->GetCharacterId(0), 167u);
        EXPECT_EQ(grade1->GetCharacterId(1), 93u);
        EXPECT_EQ(database.LoadCategory(16)->GetName(), "JLPT N5");
    }
    EXPECT_EQ(inputs.Check(), 0) << inputs.Err();

    // 火 stays in the dictionary and loses only its drawing. Its id goes empty as 月's was after the
    // first build, and the numbering must not shrink or grow.
    std::filesystem::remove(inputs.KanjiVg() / KanjiVgFileName(U'火'));
    ASSERT_EQ(inputs.Build(), 0) << inputs.Err();
    EXPECT_EQ(ReadFileBytes(inputs.NumberingFile()), secondNumbering);
    HarunamiCommon::Database database((inputs.Folder() / "db").string());
    EXPECT_EQ(database.CharacterCount(), 168u);
    EXPECT_FALSE(database.CharacterExists(167));
    EXPECT_EQ(database.LoadCharacter(93)->GetMeaning(), "month");
}

TEST(BuildToolTest, TheCheckFailsWhenTheNumberingLacksWhatTheInputsHold)
{
    TinyInputs inputs;
    ASSERT_EQ(inputs.Build(), 0) << inputs.Err();
    // Saves the complete table before it is reset, to make the conflicting table further down from
    // it.
    const std::string extended = ReadFileBytes(inputs.NumberingFile());
    std::filesystem::remove(inputs.NumberingFile());
    std::ofstream(inputs.NumberingFile(), std::ios::binary) << TinyInputs::FreshNumbering;
    // The database is intact; the check fails because the reset numbering has none of the ids and
    // categories that the inputs call for.
    EXPECT_EQ(inputs.Check(), 1);
    EXPECT_THAT(inputs.Err(),
                HasSubstr("numbering.txt does not number 167 characters and 21 categories of the "
                          "inputs; a build adds them"));
    EXPECT_EQ(ReadFileBytes(inputs.NumberingFile()), TinyInputs::FreshNumbering) << "a check writes nothing";

    // A table that gives a numbered category's number to another is refused before anything is written.
    std::ofstream(inputs.NumberingFile(), std::ios::binary | std::ios::trunc)
        << extended.substr(0, extended.find("category\t2\tGrade 1")) << "category\t2\tGrade One\n";
    // The time is taken after the successful build, so an equal time after the refused one shows
    // that the database was not replaced.
    const auto before = std::filesystem::last_write_time(inputs.Folder() / "db");
    EXPECT_EQ(inputs.Build(), 1);
    EXPECT_THAT(inputs.Err(), HasSubstr("category 2 \"Grade One\" is numbered but no longer made"));
    EXPECT_EQ(std::filesystem::last_write_time(inputs.Folder() / "db"), before);
}

TEST(BuildToolTest, TheSameInputsGiveTheSameBytes)
{
    TinyInputs inputs;
    // Both outputs are named in each run, because the default details file would be the same for
    // both and the second run would overwrite the first. The first run also fills the numbering,
    // so the second reads its ids from the table where the first gave them out, and the bytes must
    // still agree.
    ASSERT_EQ(inputs.Run({"--kanjivg", "{kanjivg}", "--kanjidic", "{kanjidic}", "--output", "{folder}/one",
                          "--details", "{folder}/one.sqlite"}),
              0);
    ASSERT_EQ(inputs.Run({"--kanjivg", "{kanjivg}", "--kanjidic", "{kanjidic}", "--output", "{folder}/two",
                          "--details", "{folder}/two.sqlite"}),
              0);
    const std::string one = ReadFileBytes(inputs.Folder() / "one");
    // ReadFileBytes() gives an empty string for a file it cannot read, and two empty strings would
    // compare equal.
    EXPECT_GT(one.size(), 1000u);
    EXPECT_EQ(one, ReadFileBytes(inputs.Folder() / "two"));
    EXPECT_EQ(ReadFileBytes(inputs.Folder() / "one.sqlite"), ReadFileBytes(inputs.Folder() / "two.sqlite"));
}

// One run that must fail. The arguments may use the placeholders of TinyInputs::Run(), and the
// message is a part of the error text, in which {folder} stands for the fixture's folder.
struct FailureCase
{
    // Becomes part of the test's name through CaseName, so it must be made of letters and digits
    // and differ from row to row.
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

// Adds nothing of its own; it gives the parameterised test a suite name and its row type.
class BuildToolFailureTest : public testing::TestWithParam<FailureCase>
{};

TEST_P(BuildToolFailureTest, ExitsWithACodeAndAMessageAndWritesNothing)
{
    TinyInputs inputs;
    EXPECT_EQ(inputs.Run(GetParam().arguments), GetParam().exitCode);
    // Covers rows that fail late too, such as DetailsFolderMissing: ids given out during a failed
    // run must not reach the file.
    EXPECT_EQ(ReadFileBytes(inputs.NumberingFile()), TinyInputs::FreshNumbering);
    std::string message = GetParam().message;
    const std::string folder = "{folder}";
    // Replaces the first {folder} only, which is enough since no row's message has more than one.
    // The other placeholders are not filled in here, so a message about a drawing names just its
    // file.
    if (const auto at = message.find(folder); at != std::string::npos) {
        message.replace(at, folder.size(), inputs.Folder().string());
    }
    EXPECT_THAT(inputs.Err(), HasSubstr(message));
    // Compares the whole folder, so a database, a details file or a leftover temporary file would
    // each fail the row.
    EXPECT_EQ(FileNames(inputs.Folder()),
              (std::vector<std::string>{"edict", "jlpt", "kanjidic2.xml", "kanjivg", "numbering.txt"}));
}

// A run that fails on its inputs or outputs exits with 1, a command line that cannot be understood
// with 2. KanjiVgFolderWithoutDrawings passes a folder that exists but holds its drawings one
// level down, which sets it apart from a folder that is missing.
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
                    "harunami-build-database: {folder}: none of the 167 drawings needed is there or usable"},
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
        FailureCase{"MissingNumbering",
                    {"--numbering", "{folder}/none.txt", "--kanjivg", "{kanjivg}", "--kanjidic", "{kanjidic}",
                     "--output", "{folder}/db"},
                    1,
                    "harunami-build-database: {folder}/none.txt: cannot be read; without the numbering table "
                    "every character id could move\n"},
        FailureCase{"MissingJlptLists",
                    {"--jlpt", "{folder}/none", "--kanjivg", "{kanjivg}", "--kanjidic", "{kanjidic}",
                     "--output", "{folder}/db"},
                    1,
                    "harunami-build-database: {folder}/none/jlpt.n5.json: cannot be opened\n"},
        FailureCase{"MissingEdict",
                    {"--edict", "{folder}/none", "--kanjivg", "{kanjivg}", "--kanjidic", "{kanjidic}",
                     "--output", "{folder}/db"},
                    1,
                    "harunami-build-database: {folder}/none: cannot be opened\n"},
        FailureCase{"DetailsFolderMissing",
                    {"--kanjivg", "{kanjivg}", "--kanjidic", "{kanjidic}", "--output", "{folder}/db",
                     "--details", "{folder}/none/details.sqlite"},
                    1,
                    "{folder}/none/details.sqlite: cannot create a temporary file beside it"},
        FailureCase{"CheckOfAMissingDatabase",
                    {"--check", "--kanjidic", "{kanjidic}", "--output", "{folder}/db"},
                    1,
                    "error: {folder}/db: Unable to open database\nCheck failed: 2 problems\n"},
        FailureCase{"UnknownArgument", {"--fast"}, 2, "unknown argument '--fast'"},
        FailureCase{
            "OptionWithoutValue", {"--kanjidic", "{kanjidic}", "--output"}, 2, "--output needs a value"}),
    CaseName());

TEST(WriteFileAtomicallyTest, ReplacesTheWholeFile)
{
    const TempFolder folder;
    // The old content is longer than the new three bytes, so writing over it without replacing it
    // would leave some of the x's behind.
    const auto file = folder.Write("database", std::string(100, 'x'));
    WriteFileAtomically(file, {1, 2, 3});
    EXPECT_EQ(ReadFileBytes(file), std::string("\1\2\3"));
    // Compares all permission bits, so the file must end up as exactly 0644: its owner may write
    // and everyone may read.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"database"});
}

TEST(WriteFileAtomicallyTest, AFailedRenameLeavesTheTargetAndNoTemporaryFile)
{
    const TempFolder folder;
    const auto target = folder.Path() / "database";
    // A file cannot be renamed over a folder that has something in it, so this makes the last step
    // fail after the bytes have been written.
    std::filesystem::create_directory(target);
    folder.Write("database/keep", "old");
    EXPECT_THROW(WriteFileAtomically(target, {1, 2, 3}), BuildError);
    // The temporary file would lie beside the target, so the listing of the parent folder shows
    // whether it was removed.
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"database"});
    EXPECT_EQ(ReadFileBytes(target / "keep"), "old");
}

} // namespace
