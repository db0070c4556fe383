// SPDX-License-Identifier: MIT
// What a load cannot use is written back as it was: progress of categories the database lacks, ids that do
// not fit, entries without the parts the store reads, and what a newer version adds under a user or a
// Progress. Units with content of their own in a user's element read and write it through the store.
#include "common/ConfigStore.h"
#include "common/ProgressXml.h"
#include "support/StoreTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

using namespace HarunamiCommon;
using StoreTest::FakeDatabase;
using StoreTest::ReadBytes;
using StoreTest::TempFolder;

namespace fs = std::filesystem;

namespace {
using Ids = std::vector<std::uint16_t>;

// The lists of one category.
struct Lists
{
    Ids learned;
    Ids untested;
    // Compares the ids in order, so a list with the right ids in another order is not equal.
    friend bool operator==(const Lists&, const Lists&) = default;
    // Lets a failed comparison print both lists as ids instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Lists& lists)
    {
        out << "learned";
        for (const auto id : lists.learned) {
            out << " " << id;
        }
        out << ", untested";
        for (const auto id : lists.untested) {
            out << " " << id;
        }
        return out;
    }
};

Lists ListsOf(const CategoryProgress& category)
{
    return {StoreTest::LearnedOf(category), StoreTest::UntestedOf(category)};
}

// The file without the reviews the store schedules for learned characters at each save, which the tests
// of the reviews look at.
std::string WithoutReviews(const std::string& bytes)
{
    pugi::xml_document document;
    // parse_full also keeps comments, processing instructions, the declaration and the document
    // type, so their loss would show in the comparison.
    if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_full)) {
        // Equals no expected file, so the comparison fails and shows the reason.
        return "(does not parse)";
    }
    for (const pugi::xpath_node progress : document.select_nodes("//Progress")) {
        // remove_child takes away the first match and returns false once there is none, hence the
        // loop with an empty body.
        while (progress.node().remove_child("Review")) {
        }
    }
    std::ostringstream out;
    // Raw output adds no line breaks or indentation, and the flag stops pugixml from adding a
    // declaration. The text can then be compared character by character.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// A file with the one user Anna, whose element holds user; the database has two categories.
std::string FileWithAnna(const std::string& user)
{
    // The input and the expected result are both built here, so the attributes version and level
    // have to survive the save as well.
    return R"(<Harunami version="9"><Users currentUser="Anna"><User name="Anna" level="3">)" + user +
           "</User></Users></Harunami>";
}

// The database knows the ids 0 and 1; the 7 and the 65537 in the cases below lie outside it.
constexpr std::uint16_t Categories = 2;
// What a save writes for a category without progress; it appears in the expected result even where
// the input had no such element.
const std::string EmptyZero = R"(<Progress categoryId="0"><Learned/><Untested/></Progress>)";
const std::string EmptyOne = R"(<Progress categoryId="1"><Learned/><Untested/></Progress>)";

// One round trip: the element as read, the lists expected from it, an optional change and the
// element as saved.
struct KeepCase
{
    std::string name;
    // Anna's element as the file holds it.
    std::string read;
    // The lists of categories 0 and 1 the store reads from it.
    Lists zero;
    Lists one;
    // What the learner changes before the save; nothing when empty.
    std::function<void(UserProgress&)> change;
    // Anna's element after the save.
    std::string saved;
};

void PrintTo(const KeepCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigStoreRoundTripTest : public testing::TestWithParam<KeepCase>
{};
} // namespace

// Loads Anna, checks the lists the store made of her element, applies the change and saves. A
// second store then loads and saves the result, which must no longer alter it.
TEST_P(ConfigStoreRoundTripTest, WhatTheStoreCannotUseIsWrittenBackAsItWas)
{
    const KeepCase& c = GetParam();
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", FileWithAnna(c.read));
    FakeDatabase database(Categories);
    {
        ConfigStore store(file, database);
        const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
        ASSERT_NE(anna, nullptr);
        // In the merged case the first element has learned 1 and untested 2 and 3, the second
        // learned 2 and untested 3 and 4. Learned wins for 2, and 3 is listed once, giving learned
        // 1 2 and untested 3 4.
        EXPECT_EQ(ListsOf(anna->GetCategory(0)), c.zero);
        EXPECT_EQ(ListsOf(anna->GetCategory(1)), c.one);
        // A row with nullptr makes an empty function, which must not be called.
        if (c.change) {
            c.change(*anna);
        }
        ASSERT_TRUE(store.SaveProgress(*anna));
    }
    const std::string saved = ReadBytes(file);
    // Elements keep their place in the file. When only category 1 was there, the new element for 0
    // comes after it and not in order of the ids.
    EXPECT_EQ(WithoutReviews(saved), FileWithAnna(c.saved));

    // Read and saved again without a change, the file stays as it is.
    ConfigStore again(file, database);
    const std::unique_ptr<UserProgress> anna = again.OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    ASSERT_TRUE(again.SaveProgress(*anna));
    // Compares the raw bytes, reviews included: a save without a change must not move or add any
    // of them.
    EXPECT_EQ(ReadBytes(file), saved);
}

// Ids are 16 bits wide. 65628 is 65536 + 92 and would turn into 92 if it were cut down, which the
// same list already holds; category 65537 would turn into 1. Such entries stay in the file but
// don't enter the lists. In a rewritten list they stand before the ids the store writes, as in
// 65628, -1, 92, 93.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigStoreRoundTripTest,
    testing::Values(
        KeepCase{"ProgressOfACategoryTheDatabaseLacks",
                 EmptyZero + EmptyOne +
                     R"(<Progress categoryId="7"><Learned><Character id="70"/></Learned><Untested>)"
                     R"(<Character id="71"/></Untested></Progress>)",
                 {},
                 {},
                 [](UserProgress& anna) { anna.GetCategory(0).AddLearned(5); },
                 R"(<Progress categoryId="0"><Learned><Character id="5"/></Learned><Untested/></Progress>)" +
                     EmptyOne +
                     R"(<Progress categoryId="7"><Learned><Character id="70"/></Learned><Untested>)"
                     R"(<Character id="71"/></Untested></Progress>)"},
        KeepCase{"MissingUntestedIsAnEmptyList",
                 R"(<Progress categoryId="0"><Learned><Character id="3"/></Learned></Progress>)" + EmptyOne,
                 {{3}, {}},
                 {},
                 nullptr,
                 R"(<Progress categoryId="0"><Learned><Character id="3"/></Learned><Untested/></Progress>)" +
                     EmptyOne},
        KeepCase{"MissingLearnedIsAnEmptyList",
                 R"(<Progress categoryId="1"><Untested><Character id="4"/></Untested></Progress>)",
                 {},
                 {{}, {4}},
                 nullptr,
                 R"(<Progress categoryId="1"><Learned/><Untested><Character id="4"/></Untested></Progress>)" +
                     EmptyZero},
        KeepCase{
            "SecondProgressOfACategoryIsMergedLearnedWinning",
            R"(<Progress categoryId="0"><Learned><Character id="1"/></Learned><Untested><Character id="2"/>)"
            R"(<Character id="3"/></Untested></Progress>)" +
                EmptyOne +
                R"(<Progress categoryId="0" extra="x"><Learned><Character id="2"/><Character id="65628"/>)"
                R"(</Learned><Untested><Character id="3"/><Character id="4"/></Untested><Hint due="3"/>)"
                R"(</Progress>)",
            {{1, 2}, {3, 4}},
            {},
            nullptr,
            R"(<Progress categoryId="0" extra="x"><Learned><Character id="65628"/><Character id="1"/>)"
            R"(<Character id="2"/></Learned><Untested><Character id="3"/><Character id="4"/></Untested>)"
            R"(<Hint due="3"/></Progress>)" +
                EmptyOne},
        KeepCase{
            "IdsThatDoNotFitSixteenBits",
            R"(<Progress categoryId="0"><Learned><Character id="65628"/><Character id="92"/>)"
            R"(<Character id="-1"/></Learned><Untested/></Progress>)" +
                EmptyOne +
                R"(<Progress categoryId="65537"><Learned><Character id="8"/></Learned><Untested/></Progress>)",
            {{92}, {}},
            {},
            [](UserProgress& anna) { anna.GetCategory(0).AddLearned(93); },
            R"(<Progress categoryId="0"><Learned><Character id="65628"/><Character id="-1"/>)"
            R"(<Character id="92"/><Character id="93"/></Learned><Untested/></Progress>)" +
                EmptyOne +
                R"(<Progress categoryId="65537"><Learned><Character id="8"/></Learned><Untested/></Progress>)"},
        KeepCase{"ElementsAndAttributesOfANewerVersion",
                 R"(<Settings theme="dark"><Colour/></Settings><Progress categoryId="0" colour="red">)"
                 R"(<Learned sort="id"><Character id="1" seen="2"/><Character id="2"/></Learned><Untested/>)"
                 R"(<Streak days="4"/></Progress><Reminder categoryId="0" at="2024-06-11"/>)" +
                     EmptyOne + R"(<Reminder categoryId="1" at="2024-06-12"/>)",
                 {{1, 2}, {}},
                 {},
                 [](UserProgress& anna) {
                     // Moves character 2 from one list to the other. Its entry must leave Learned,
                     // while the entry of character 1 keeps the attribute seen, which the store
                     // does not read.
                     anna.GetCategory(0).RemoveLearned(2);
                     anna.GetCategory(0).AddUntested(2);
                 },
                 R"(<Settings theme="dark"><Colour/></Settings><Progress categoryId="0" colour="red">)"
                 R"(<Learned sort="id"><Character id="1" seen="2"/></Learned><Untested><Character id="2"/>)"
                 R"(</Untested><Streak days="4"/></Progress><Reminder categoryId="0" at="2024-06-11"/>)" +
                     EmptyOne + R"(<Reminder categoryId="1" at="2024-06-12"/>)"},
        KeepCase{"EntriesWithoutThePartsTheStoreReads",
                 R"(<Progress><Learned><Character id="5"/></Learned></Progress><Progress categoryId="0">)"
                 R"(<Learned><Character/><Kana id="9"/><!-- note --><Character id="6"/></Learned><Untested/>)"
                 R"(</Progress>)" +
                     EmptyOne,
                 {{6}, {}},
                 {},
                 [](UserProgress& anna) { anna.GetCategory(0).AddLearned(7); },
                 R"(<Progress><Learned><Character id="5"/></Learned></Progress><Progress categoryId="0">)"
                 R"(<Learned><Character/><Kana id="9"/><!-- note --><Character id="6"/><Character id="7"/>)"
                 R"(</Learned><Untested/></Progress>)" +
                     EmptyOne}),
    [](const testing::TestParamInfo<KeepCase>& row) { return row.param.name; });

// --- Content of other units kept with the progress ---------------------------------------------------------

namespace {
// Keeps a note per category as <Note text="..."/> inside its Progress element, and how often the user was
// saved as <Notebook saves="n"/> in the user's element, as a unit with a schedule of its own would.
class NoteExtension final : public IProgressExtension
{
public:
    // Runs once for each Progress element, so a category with two elements comes by twice.
    void ReadCategory(pugi::xml_node progress, CategoryProgress& category) const override
    {
        for (const pugi::xml_node note : progress.children("Note")) {
            // Notes how many characters are learned at this point, which shows that the element's
            // lists were read before the call.
            read.push_back(std::to_string(category.GetCategoryId()) + ":" + note.attribute("text").value() +
                           " after " + std::to_string(category.GetLearnedCount()) + " learned");
            // emplace does not replace an entry, so with two elements for one category the first
            // note stays.
            notes.emplace(category.GetCategoryId(), note.attribute("text").value());
        }
    }
    void ReadUser(pugi::xml_node user, UserProgress& progress) const override
    {
        // Records the number of categories to show that the Progress elements came first.
        read.push_back("user after " + std::to_string(progress.GetCategoryCount()) + " categories");
        // Without a Notebook, pugixml hands on an empty node and as_int gives 0, so the count
        // starts from zero.
        saves = user.child("Notebook").attribute("saves").as_int();
    }
    void WriteUser(pugi::xml_node user, UserProgress&, std::uint16_t) const override
    {
        // Removed and appended anew, so there is one Notebook at most as long as the file had no
        // more than one, and it moves to the end of what the element holds at that moment.
        user.remove_child("Notebook");
        // Counts up before the value is written: 4 read from the file becomes 5.
        user.append_child("Notebook").append_attribute("saves") = ++saves;
    }
    void WriteCategory(pugi::xml_node progress, const CategoryProgress& category) const override
    {
        // Drops all notes in the element, those of a merged duplicate too, before the current one
        // is added.
        while (progress.remove_child("Note")) {
        }
        const auto note = notes.find(category.GetCategoryId());
        // A category without an entry in the map is left without a Note.
        if (note != notes.end()) {
            progress.append_child("Note").append_attribute("text") = note->second.c_str();
        }
    }

    // The interface's methods are const, yet this unit has to remember what it read; hence mutable
    // here and on the two members below.
    mutable std::vector<std::string> read;
    mutable std::map<std::uint16_t, std::string> notes;
    mutable int saves = 0;
};
} // namespace

// Follows a note and a counter through load and save, then saves once more with a store that lacks
// the extension, to show that its content survives there too.
TEST(ConfigStoreExtensionTest, AUnitReadsAndWritesItsOwnContentWithTheProgress)
{
    const TempFolder folder;
    const fs::path file = folder.Write(
        "config.xml",
        FileWithAnna(R"(<Notebook saves="4"/><Progress categoryId="0"><Learned><Character id="1"/></Learned>)"
                     R"(<Untested/><Note text="old"/><Hint id="1"/></Progress><Progress categoryId="0">)"
                     R"(<Learned/><Untested/><Note text="second"/></Progress>)"));
    FakeDatabase database(Categories);
    {
        ConfigStore store(file, database);
        auto extension = std::make_unique<NoteExtension>();
        // The reference is taken before the pointer moves into the store. It stays good as long as
        // the store keeps the object, so it is used in this scope only.
        NoteExtension& notes = *extension;
        // Added before Anna is opened, so that the extension sees her elements.
        store.AddProgressExtension(std::move(extension));
        const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
        ASSERT_NE(anna, nullptr);
        // Each Progress element once its lists are read, the duplicate too; the user's element last.
        EXPECT_EQ(notes.read, (std::vector<std::string>{"0:old after 1 learned", "0:second after 0 learned",
                                                        "user after 1 categories"}));
        EXPECT_EQ(notes.saves, 4);

        // Category 1 has no element in the file yet; its note must land in the one that this save
        // creates.
        notes.notes = {{0, "new"}, {1, "first"}};
        ASSERT_TRUE(store.SaveProgress(*anna));
    }
    const std::string withNotes =
        R"(<Progress categoryId="0"><Learned><Character id="1"/></Learned><Untested/><Hint id="1"/>)"
        R"(<Note text="new"/></Progress><Notebook saves="5"/><Progress categoryId="1"><Learned/><Untested/>)"
        R"(<Note text="first"/></Progress>)";
    // Notebook stands between the two Progress elements: it was appended after the duplicate of 0
    // had gone and before the new element for 1 was added. The Note of 0 now follows Hint, as it
    // was appended too.
    EXPECT_EQ(WithoutReviews(ReadBytes(file)), FileWithAnna(withNotes));

    // A version without the unit keeps its content where it is.
    ConfigStore unaware(file, database);
    const std::unique_ptr<UserProgress> anna = unaware.OpenUser("Anna");
    // A real change to a category with a note, so the save has to rewrite its list around that
    // note.
    anna->GetCategory(1).AddUntested(2);
    ASSERT_TRUE(unaware.SaveProgress(*anna));
    // The counter is still 5 and both notes are in place: to this store they are plain content
    // that it carries along.
    EXPECT_EQ(WithoutReviews(ReadBytes(file)),
              FileWithAnna(R"(<Progress categoryId="0"><Learned><Character id="1"/></Learned><Untested/>)"
                           R"(<Hint id="1"/><Note text="new"/></Progress><Notebook saves="5"/>)"
                           R"(<Progress categoryId="1"><Learned/><Untested><Character id="2"/></Untested>)"
                           R"(<Note text="first"/></Progress>)"));
}
