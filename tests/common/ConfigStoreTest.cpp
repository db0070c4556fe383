// SPDX-License-Identifier: MIT
#include "common/ConfigStore.h"

#include "common/AtomicFileWriter.h"
#include "common/Exceptions.h"
#include "support/StoreTestSupport.h"

#include <clocale>
#include <gtest/gtest.h>
#include <ostream>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <vector>

using namespace HarunamiCommon;
using StoreTest::FakeDatabase;
using StoreTest::TempFolder;

namespace fs = std::filesystem;

namespace {
// These texts are compared with ConfigException::what() by string equality, so rewording a message
// in the store means changing it here as well.
constexpr const char* MissingMessage = "Config file does not exist. Try to reinstall Harunami.";
constexpr const char* ReadOnlyMessage =
    "Config file is ReadOnly. Check file attirbutes or reinstall Harunami.";
constexpr const char* LoadMessage = "Unable to load config";
// A marker, not file text: the load test compares a row's content with it and creates a folder at
// the config path on a match.
const std::string FolderContent = "(a folder)";

// The "currentUser" attribute as the file holds it; "(absent)" when there is none.
std::string CurrentUserInFile(const fs::path& file)
{
    // Parses the file again instead of asking the store, so callers see what reached the disk and
    // not what the store holds in memory.
    pugi::xml_document document;
    if (!document.load_file(file.c_str())) {
        return "(unreadable)";
    }
    // pugixml returns null handles for missing nodes, and calls on a null handle give another null
    // handle. A document without Users therefore ends up as "(absent)" without any check in
    // between.
    const pugi::xml_attribute current = document.document_element().child("Users").attribute("currentUser");
    // An attribute that is present but empty still counts as true here and yields "". The delete
    // tests rely on that: they expect "" in the file after the current user is cleared, which is
    // not the same as "(absent)".
    return current ? current.value() : "(absent)";
}

// Letters beyond ASCII fold as the user's locale says; the program runs with a UTF-8 one.
template <typename Case> class Utf8LocaleTest : public testing::TestWithParam<Case>
{
protected:
    // Skipping in SetUp keeps the test body from running, so on a machine without the locale the
    // accented and Cyrillic rows are skipped rather than reported as failures.
    void SetUp() override
    {
        // setlocale returns null and leaves the locale as it was when the requested one is not
        // installed.
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
            GTEST_SKIP() << "no C.UTF-8 locale";
        }
    }
    // The locale belongs to the whole process. Going back to "C", the locale a C++ program starts
    // with, keeps later tests in this binary from depending on whether these ran first.
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

// The load result is not looked at, and a file that cannot be opened gives an empty document and a
// count of 0. The tests that expect 0 therefore also expect a count of 1 from the same file.
std::size_t CountInFile(const fs::path& file, const char* xpath)
{
    pugi::xml_document document;
    document.load_file(file.c_str());
    return document.select_nodes(xpath).size();
}

// --- Loading -----------------------------------------------------------------------------------------------

struct LoadCase
{
    // Becomes part of the GoogleTest test name through the lambda at the instantiation, so it must
    // be unique within the suite and hold no spaces or punctuation.
    std::string name;
    std::optional<std::string> content; // nothing there when absent; a folder for FolderContent
    bool readOnly;
    // Makes the accessor throw. Combined with a broken file, it shows that the file's own error is
    // reported first.
    bool databaseFails;
    // Either "loaded" or the exception text, followed by " after asking the database" when loading
    // got that far.
    std::string expected;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as the struct. Failure output then shows the row's name instead of a dump of the
// object's bytes.
void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

// What loading reports, and whether it got as far as asking for the database.
std::string LoadOutcome(const fs::path& file, bool databaseFails)
{
    // Set through the lambda's reference capture, so it still tells the truth in the catch block
    // when the constructor throws halfway.
    bool asked = false;
    FakeDatabase database(3);
    // The return type is spelled out because deduction would drop the reference and type and
    // return a FakeDatabase by value.
    const ConfigStore::DatabaseAccessor accessor = [&]() -> IDatabase& {
        asked = true;
        // The flag is set before this throw, so a failing database still counts as asked.
        if (databaseFails) {
            throw DatabaseLoadException("Unable to open database");
        }
        return database;
    };
    try {
        // Constructing the store is the whole load; the object itself is not used afterwards.
        const ConfigStore store(file, accessor);
        return "loaded";
    } catch (const ConfigException& e) {
        // The suffix turns the order of checks into something a string comparison can catch. Only
        // ConfigException is handled, so an exception of an unrelated type leaves this function
        // and fails the row.
        return std::string(e.what()) + (asked ? " after asking the database" : "");
    }
}

class ConfigStoreLoadTest : public testing::TestWithParam<LoadCase>
{};
} // namespace

// Several rows are wrong in two ways at once, and the message shows which check came first. With
// no file and a failing database, the missing-file message without the suffix proves that the file
// was checked before the database was asked for.
TEST_P(ConfigStoreLoadTest, ReportsTheFirstFailingCheck)
{
    const LoadCase& c = GetParam();
    const TempFolder folder;
    const fs::path file = folder.Path() / "config.xml";
    // An empty optional is unequal to every string, so a row without content skips both branches
    // and leaves nothing at the path.
    if (c.content == FolderContent) {
        fs::create_directory(file);
    } else if (c.content) {
        folder.Write("config.xml", *c.content);
    }
    if (c.readOnly) {
        // Replaces the whole permission set and leaves no write bit, not even for the owner. It
        // has to come after the file is written.
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // A privileged user such as root can write despite missing write bits, so the read-only row
    // runs in a child process without those rights. The other rows run in this process.
    const std::optional<std::string> outcome =
        c.readOnly ? StoreTest::RunInChild([&] { return LoadOutcome(file, c.databaseFails); },
                                           StoreTest::Rights::Unprivileged)
                   : LoadOutcome(file, c.databaseFails);
    // No value means the child could not be run with reduced rights. That says nothing about the
    // store, so the test is skipped, not failed.
    if (!outcome) {
        GTEST_SKIP() << "cannot run as an unprivileged user";
    }
    EXPECT_EQ(*outcome, c.expected);
}

// NoUserList carries the suffix although its database works: the missing Users element is noticed
// only after the database was asked for. Malformed, empty and folder rows carry none, as they fail
// while the file is being read.
INSTANTIATE_TEST_SUITE_P(
    Failures, ConfigStoreLoadTest,
    testing::Values(LoadCase{"MissingFileBeforeDatabase", std::nullopt, false, true, MissingMessage},
                    LoadCase{"ReadOnlyBeforeParsing", "<not xml", true, true, ReadOnlyMessage},
                    LoadCase{"MalformedBeforeDatabase", "<Harunami><Users></Harunami>", false, true,
                             LoadMessage},
                    LoadCase{"EmptyFile", "", false, false, LoadMessage},
                    LoadCase{"FolderInsteadOfFile", FolderContent, false, false, LoadMessage},
                    LoadCase{"DatabaseMessagePassedOn", "<Harunami><Users/></Harunami>", false, true,
                             "Unable to open database after asking the database"},
                    LoadCase{"NoUserList", "<Harunami><Settings/></Harunami>", false, false,
                             std::string(LoadMessage) + " after asking the database"},
                    LoadCase{"WellFormedLoads", "<Harunami><Users/></Harunami>", false, false, "loaded"}),
    [](const testing::TestParamInfo<LoadCase>& row) { return row.param.name; });

// Five nodes stand under Users, but Eve sits in a Teacher element, one User has no name and one
// node is a comment. That leaves Anna at index 0 and Bob at index 1.
TEST(ConfigStoreTest, ReadsUsersInFileOrderSkippingMalformedEntries)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", R"(<Harunami>
  <Settings/>
  <Users currentUser="Bob">
    <User name="Anna"/>
    <Teacher name="Eve"/>
    <User/>
    <!-- a comment -->
    <User name="Bob"/>
  </Users>
</Harunami>)");
    FakeDatabase database(3);
    const ConfigStore store(file, database);

    // An ASSERT, because the index lookups below make sense only with exactly two users.
    ASSERT_EQ(store.GetUserCount(), 2);
    EXPECT_EQ(store.GetUserName(0), "Anna");
    EXPECT_EQ(store.GetUserName(1), "Bob");
    // The first index past the end must throw; with two users that is 2.
    EXPECT_THROW(store.GetUserName(2), std::out_of_range);
    EXPECT_EQ(store.GetCurrentUser(), "Bob");
    EXPECT_TRUE(store.GetLocation().is_absolute());
}

// No attribute and an empty attribute look the same through GetCurrentUser: both give "".
TEST(ConfigStoreTest, MissingCurrentUserAttributeMeansNone)
{
    const TempFolder folder;
    const fs::path file =
        folder.Write("config.xml", R"(<Harunami><Users><User name="Anna"/></Users></Harunami>)");
    FakeDatabase database(3);
    const ConfigStore store(file, database);
    EXPECT_EQ(store.GetCurrentUser(), "");
    EXPECT_EQ(store.GetUserCount(), 1);
}

// --- Opening a user ----------------------------------------------------------------------------------------

TEST(ConfigStoreTest, OpenUserReadsEveryUsableProgressInFileOrderAndMergesASecondEntry)
{
    const TempFolder folder;
    // Entries 2, 0, 1 and 9 make four categories, the later 2 being merged into the first. In the
    // first entry, the Character without an id and the Kana element are dropped, which leaves 30
    // and 10 as learned.
    const fs::path file = folder.Write("config.xml", R"(<Harunami><Users currentUser="Anna">
  <User name="Anna">
    <Progress categoryId="2">
      <Learned><Character id="30"/><Character/><Character id="10"/><Kana id="99"/></Learned>
      <Untested><Character id="20"/><Character id="1"/></Untested>
    </Progress>
    <Progress><Learned/><Untested><Character id="5"/></Untested></Progress>
    <Progress categoryId="0"><Untested><Character id="6"/></Untested></Progress>
    <Progress categoryId="1"><Learned><Character id="7"/></Learned></Progress>
    <Progress categoryId="9"><Learned/><Untested><Character id="8"/></Untested></Progress>
    <Progress categoryId="2"><Learned><Character id="1"/><Character id="10"/></Learned><Untested><Character id="21"/></Untested></Progress>
  </User>
</Users></Harunami>)");
    FakeDatabase database(3);
    ConfigStore store(file, database);

    const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->GetName(), "Anna");
    // Category 9 lies past the database's categories but is kept as read; a Progress without a category
    // is not read.
    EXPECT_EQ(anna->GetCategoryCount(), 4);
    const CategoryProgress& two = anna->GetCategory(2);
    // The second entry adds what the first lacks; 1, learned there, no longer waits for a test.
    EXPECT_EQ(StoreTest::LearnedOf(two), (std::vector<std::uint16_t>{30, 10, 1}));
    // The first entry gives 20 and 1. The second one lists 1 as learned, which removes it here,
    // and then adds 21. On the learned side 10 occurs in both entries and is kept once, in its
    // first place.
    EXPECT_EQ(StoreTest::UntestedOf(two), (std::vector<std::uint16_t>{20, 21}));
    // A missing list is an empty one, and the other list is still read.
    EXPECT_EQ(StoreTest::UntestedOf(anna->GetCategory(0)), (std::vector<std::uint16_t>{6}));
    EXPECT_EQ(StoreTest::LearnedOf(anna->GetCategory(1)), (std::vector<std::uint16_t>{7}));
    EXPECT_TRUE(anna->GetCategory(9).IsUntested(8));
    // Counted again to show that the lookups above did not add a category.
    EXPECT_EQ(anna->GetCategoryCount(), 4);
}

// Covers another case, a shorter name, a longer name and an empty one, so neither folding nor
// prefix matching can creep into the lookup.
TEST(ConfigStoreTest, OpenUserMatchesNamesExactly)
{
    const TempFolder folder;
    const fs::path file =
        folder.Write("config.xml", R"(<Harunami><Users><User name="Anna"/></Users></Harunami>)");
    FakeDatabase database(3);
    ConfigStore store(file, database);

    EXPECT_EQ(store.OpenUser("anna"), nullptr);
    EXPECT_EQ(store.OpenUser("Ann"), nullptr);
    EXPECT_EQ(store.OpenUser("Annabel"), nullptr);
    EXPECT_EQ(store.OpenUser(""), nullptr);
    // Failed attempts must not touch the current user either.
    EXPECT_EQ(store.GetCurrentUser(), "");
    // Shows that the user can be opened at all, so the null results above are due to the names.
    EXPECT_NE(store.OpenUser("Anna"), nullptr);
}

namespace {
struct NumberCase
{
    std::string name;
    // Pasted into the XML without escaping, so a row must not contain quotes, angle brackets or
    // ampersands.
    std::string text;
    std::optional<std::uint16_t> expected; // none: the entry is left out
};

void PrintTo(const NumberCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigStoreNumberTest : public testing::TestWithParam<NumberCase>
{};
} // namespace

// Each text is tried in both places where an id is read. Category 40000 is the fixed holder: it
// fits sixteen unsigned bits but not signed ones, and no row uses it as its own number, so the two
// categories never merge.
TEST_P(ConfigStoreNumberTest, IdsThatDoNotFitSixteenBitsAreLeftOutNeverWrapped)
{
    const NumberCase& c = GetParam();
    const TempFolder folder;
    // The number once as a category id and once as a character id, in category 40000.
    const fs::path file =
        folder.Write("config.xml", R"(<Harunami><Users><User name="Anna"><Progress categoryId=")" + c.text +
                                       R"("><Learned><Character id="1"/></Learned><Untested/></Progress>)" +
                                       R"(<Progress categoryId="40000"><Learned><Character id=")" + c.text +
                                       R"("/></Learned><Untested/></Progress></User></Users></Harunami>)");
    FakeDatabase database(3);
    ConfigStore store(file, database);
    const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    const CategoryProgress& holder = anna->GetCategory(40000);
    // A refused category id drops the whole Progress along with its character 1, while a refused
    // character id drops only that character. Category 40000 thus remains, with nothing learned.
    if (!c.expected) {
        EXPECT_EQ(anna->GetCategoryCount(), 1) << "only the character's category is read";
        EXPECT_EQ(holder.GetLearnedCount(), 0);
        return;
    }
    EXPECT_EQ(anna->GetCategoryCount(), 2);
    EXPECT_EQ(StoreTest::LearnedOf(anna->GetCategory(*c.expected)), (std::vector<std::uint16_t>{1}));
    EXPECT_EQ(StoreTest::LearnedOf(holder), (std::vector<std::uint16_t>{*c.expected}));
}

// Reading stops at the first character that does not belong to the number, so "12abc" gives 12 and
// "3.9" gives 3, and text without digits gives 0. Too large or negative values are left out: cut
// to sixteen bits, 65628 would become 92 and 4294967298 would become 2, the ids of other entries.
INSTANTIATE_TEST_SUITE_P(Texts, ConfigStoreNumberTest,
                         testing::Values(NumberCase{"Plain", "12", 12}, NumberCase{"LeadingZeros", "007", 7},
                                         NumberCase{"Largest", "65535", 65535},
                                         NumberCase{"JustAboveLargest", "65536", std::nullopt},
                                         NumberCase{"WouldWrapOntoNinetyTwo", "65628", std::nullopt},
                                         NumberCase{"Above32Bits", "4294967298", std::nullopt},
                                         NumberCase{"ManyDigits", "99999999999999999999", std::nullopt},
                                         NumberCase{"MinusOne", "-1", std::nullopt},
                                         NumberCase{"MinusZero", "-0", 0}, NumberCase{"PlusSign", "+7", 7},
                                         NumberCase{"LeadingWhiteSpace", " \t 42", 42},
                                         NumberCase{"TrailingText", "12abc", 12},
                                         NumberCase{"Fraction", "3.9", 3}, NumberCase{"NoDigits", "abc", 0},
                                         NumberCase{"Empty", "", 0}, NumberCase{"SignAlone", "-", 0},
                                         NumberCase{"SpaceAfterSign", "- 5", 0}),
                         [](const testing::TestParamInfo<NumberCase>& row) { return row.param.name; });

// --- The current user --------------------------------------------------------------------------------------

namespace {
// Builds the input and also serves as the expected bytes when a test checks that nothing was
// written, so both uses must pass the same name.
std::string TwoUsers(const std::string& current)
{
    return R"(<Harunami><Users currentUser=")" + current +
           R"("><User name="Anna"/><User name="Bob"/></Users></Harunami>)";
}

struct CurrentCase
{
    std::string name;
    // The currentUser value in the file before the store opens it.
    std::string stored;
    std::string opened;
    // Expected twice: from the store right after opening, and in the file once progress has been
    // saved.
    std::string expected;
};

void PrintTo(const CurrentCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigStoreCurrentUserTest : public testing::TestWithParam<CurrentCase>
{};
} // namespace

TEST_P(ConfigStoreCurrentUserTest, OpenUserChangesTheCurrentUserOnlyWhenAnotherOneIsOpened)
{
    const CurrentCase& c = GetParam();
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", TwoUsers(c.stored));
    FakeDatabase database(2);
    ConfigStore store(file, database);

    const std::unique_ptr<UserProgress> user = store.OpenUser(c.opened);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(store.GetCurrentUser(), c.expected);
    // The new current user lives only in memory at this point.
    EXPECT_EQ(StoreTest::ReadBytes(file), TwoUsers(c.stored)) << "opening a user writes nothing";

    // Saving any progress also writes the current user, which is how a change made by OpenUser
    // reaches the file.
    ASSERT_TRUE(store.SaveProgress(*user));
    EXPECT_EQ(CurrentUserInFile(file), c.expected);
}

// In the first row "ANNA" already stands for Anna, so its spelling is left alone instead of being
// rewritten to "Anna".
INSTANTIATE_TEST_SUITE_P(Cases, ConfigStoreCurrentUserTest,
                         testing::Values(CurrentCase{"SameNameInOtherCaseIsKept", "ANNA", "Anna", "ANNA"},
                                         CurrentCase{"OtherUserIsReplaced", "Bob", "Anna", "Anna"},
                                         CurrentCase{"NoneIsReplaced", "", "Anna", "Anna"}),
                         [](const testing::TestParamInfo<CurrentCase>& row) { return row.param.name; });

namespace {
struct DeleteCase
{
    std::string name;
    std::string stored;
    std::string deleted;
    // Also the value DeleteUser must return.
    bool removed;
    std::string expectedCurrent;
};

void PrintTo(const DeleteCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigStoreDeleteTest : public testing::TestWithParam<DeleteCase>
{};
} // namespace

// Two comparisons with different rules meet here. The user to delete is found by exact case, but
// whether the current user is the deleted one is decided ignoring case, so deleting Anna clears a
// stored "ANNA".
TEST_P(ConfigStoreDeleteTest, DeleteUserRemovesExactNameAndClearsCurrentIgnoringCase)
{
    const DeleteCase& c = GetParam();
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", TwoUsers(c.stored));
    FakeDatabase database(2);
    ConfigStore store(file, database);

    EXPECT_EQ(store.DeleteUser(c.deleted), c.removed);
    EXPECT_EQ(store.GetCurrentUser(), c.expectedCurrent);
    // A name that is not found must leave the list, the current user and the file's bytes
    // unchanged.
    if (!c.removed) {
        EXPECT_EQ(store.GetUserCount(), 2);
        EXPECT_EQ(StoreTest::ReadBytes(file), TwoUsers(c.stored)) << "nothing written";
        return;
    }
    ASSERT_EQ(store.GetUserCount(), 1);
    EXPECT_EQ(store.GetUserName(0), "Bob");
    EXPECT_EQ(CurrentUserInFile(file), c.expectedCurrent);
    // XPath compares strings with case, so this counts exactly "Anna". The next count shows that
    // Bob's entry survived the rewrite.
    EXPECT_EQ(CountInFile(file, "/*/Users/User[@name='Anna']"), 0u);
    EXPECT_EQ(CountInFile(file, "/*/Users/User[@name='Bob']"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigStoreDeleteTest,
                         testing::Values(DeleteCase{"CurrentInOtherCaseIsCleared", "ANNA", "Anna", true, ""},
                                         DeleteCase{"OtherCurrentStays", "Bob", "Anna", true, "Bob"},
                                         DeleteCase{"NameInOtherCaseIsNotFound", "ANNA", "anna", false,
                                                    "ANNA"},
                                         DeleteCase{"UnknownNameIsNotFound", "Bob", "Cleo", false, "Bob"}),
                         [](const testing::TestParamInfo<DeleteCase>& row) { return row.param.name; });

// --- Users whose names differ only in letter case, from files written before names were kept apart --------

namespace {
// Anna and anna each with a learned character of their own, and Bob.
std::string AlikeUsers(const std::string& current)
{
    // The learned ids differ, 1 for Anna and 2 for anna, so a mix-up between the two entries shows
    // in the progress read.
    return R"(<Harunami><Users currentUser=")" + current +
           R"("><User name="Anna"><Progress categoryId="0"><Learned><Character id="1"/></Learned><Untested/>)"
           R"(</Progress></User><User name="anna"><Progress categoryId="0"><Learned><Character id="2"/>)"
           R"(</Learned><Untested/></Progress></User><User name="Bob"/></Users></Harunami>)";
}

struct AlikeCase
{
    std::string name;
    std::string stored;
    // "open <name>" or "delete <name>".
    std::string step;
    std::string expectedCurrent;
    // Which of the users the store takes for the current one afterwards.
    std::vector<std::string> current;
};

void PrintTo(const AlikeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigStoreAlikeNamesTest : public testing::TestWithParam<AlikeCase>
{};
} // namespace

// An exact match with the stored name wins. Only when no user has that exact spelling does a match
// ignoring case count, and then for Anna, the first in the file. At most one user is therefore
// current at a time.
TEST_P(ConfigStoreAlikeNamesTest, OnlyOneOfThemIsTheCurrentUser)
{
    const AlikeCase& c = GetParam();
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", AlikeUsers(c.stored));
    FakeDatabase database(1);
    ConfigStore store(file, database);

    // Splits the step at its first space: "open anna" gives "open" and "anna". Any verb other than
    // "open" is treated as a deletion.
    const std::string verb = c.step.substr(0, c.step.find(' '));
    const std::string target = c.step.substr(c.step.find(' ') + 1);
    if (verb == "open") {
        ASSERT_NE(store.OpenUser(target), nullptr);
    } else {
        ASSERT_TRUE(store.DeleteUser(target));
    }
    EXPECT_EQ(store.GetCurrentUser(), c.expectedCurrent);
    std::vector<std::string> current;
    // Asks about each name separately, so two users claiming to be current would both land in the
    // list and fail the comparison. A deleted user is asked about as well and must not be current.
    for (const std::string user : {"Anna", "anna", "Bob"}) {
        if (store.IsCurrentUser(user)) {
            current.push_back(user);
        }
    }
    EXPECT_EQ(current, c.current);
}

// With "ANNA" stored, opening Anna keeps the text since Anna already is the current one, while
// opening anna replaces it with "anna". Likewise, deleting anna leaves "ANNA" standing for Anna,
// but deleting Anna clears it, and anna does not take over.
INSTANTIATE_TEST_SUITE_P(
    Steps, ConfigStoreAlikeNamesTest,
    testing::Values(AlikeCase{"OpeningTheOtherMakesItCurrent", "Anna", "open anna", "anna", {"anna"}},
                    AlikeCase{"OpeningTheCurrentKeepsIt", "Anna", "open Anna", "Anna", {"Anna"}},
                    AlikeCase{"StoredInThirdCaseStandsForTheFirst", "ANNA", "open Anna", "ANNA", {"Anna"}},
                    AlikeCase{"OpeningTheSecondOverAThirdCase", "ANNA", "open anna", "anna", {"anna"}},
                    AlikeCase{"DeletingTheOtherKeepsTheCurrent", "Anna", "delete anna", "Anna", {"Anna"}},
                    AlikeCase{"DeletingTheCurrentClearsIt", "Anna", "delete Anna", "", {}},
                    AlikeCase{"DeletingTheSecondOfAThirdCase", "ANNA", "delete anna", "ANNA", {"Anna"}},
                    AlikeCase{"DeletingTheFirstOfAThirdCase", "ANNA", "delete Anna", "", {}}),
    [](const testing::TestParamInfo<AlikeCase>& row) { return row.param.name; });

TEST(ConfigStoreTest, UsersNamedAlikeKeepTheirOwnProgress)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", AlikeUsers("Anna"));
    FakeDatabase database(1);
    {
        // This store lives in its own scope, so the checks after it depend on what was saved to
        // the file.
        ConfigStore store(file, database);
        const std::unique_ptr<UserProgress> big = store.OpenUser("Anna");
        const std::unique_ptr<UserProgress> small = store.OpenUser("anna");
        ASSERT_NE(big, nullptr);
        ASSERT_NE(small, nullptr);
        EXPECT_EQ(StoreTest::LearnedOf(big->GetCategory(0)), (std::vector<std::uint16_t>{1}));
        EXPECT_EQ(StoreTest::LearnedOf(small->GetCategory(0)), (std::vector<std::uint16_t>{2}));
        small->GetCategory(0).AddLearned(3);
        // Saving has to find the entry by exact name. Matching without case could put 2 and 3 into
        // Anna's entry, and the check below that she still has only 1 would fail.
        ASSERT_TRUE(store.SaveProgress(*small));
    }
    ConfigStore again(file, database);
    EXPECT_EQ(StoreTest::LearnedOf(again.OpenUser("Anna")->GetCategory(0)), (std::vector<std::uint16_t>{1}));
    EXPECT_EQ(StoreTest::LearnedOf(again.OpenUser("anna")->GetCategory(0)),
              (std::vector<std::uint16_t>{2, 3}));
}

// --- Adding users ------------------------------------------------------------------------------------------

TEST(ConfigStoreTest, AddUserAppendsUserWithoutProgressAndKeepsCurrent)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", TwoUsers("Bob"));
    FakeDatabase database(2);
    ConfigStore store(file, database);

    ASSERT_TRUE(store.AddUser("Cleo"));
    ASSERT_EQ(store.GetUserCount(), 3);
    EXPECT_EQ(store.GetUserName(2), "Cleo");
    EXPECT_EQ(store.GetCurrentUser(), "Bob");
    EXPECT_EQ(CurrentUserInFile(file), "Bob");
    // The position in the path proves that the user was appended after Anna and Bob, not just
    // added somewhere.
    EXPECT_EQ(CountInFile(file, "/*/Users/User[3][@name='Cleo']"), 1u);
    // In XPath, node() matches child elements, text and comments but not attributes, so the new
    // User must be empty apart from its name.
    EXPECT_EQ(CountInFile(file, "/*/Users/User[@name='Cleo']/node()"), 0u);
}

namespace {
struct AddCase
{
    std::string name;
    std::string typed;
    // The name stored; none when the name is refused.
    std::optional<std::string> stored;
};

void PrintTo(const AddCase& c, std::ostream* out)
{
    *out << c.name;
}

// Built on the locale fixture because the row that compares \xC3\xAB with \xC3\x8B needs case
// folding beyond ASCII.
class ConfigStoreAddUserTest : public Utf8LocaleTest<AddCase>
{};
} // namespace

// Users Anna and "Zo\xC3\xAB " (with a space, as an older version stored what was typed), and Bob.
TEST_P(ConfigStoreAddUserTest, NamesAreTrimmedAndUniqueIgnoringCase)
{
    const AddCase& c = GetParam();
    // An ordinary literal, since a raw one would not turn \xC3\xAB into bytes. A hex escape takes
    // in all hex digits that follow, and the space after \xAB ends it.
    const std::string content = "<Harunami><Users currentUser=\"Bob\"><User name=\"Anna\"/><User "
                                "name=\"Zo\xC3\xAB \"/><User name=\"Bob\"/></Users></Harunami>";
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", content);
    FakeDatabase database(2);
    ConfigStore store(file, database);

    // The return value says whether the name was accepted, so it must agree with the row having a
    // stored name.
    EXPECT_EQ(store.AddUser(c.typed), c.stored.has_value());
    if (!c.stored) {
        EXPECT_EQ(store.GetUserCount(), 3);
        EXPECT_EQ(StoreTest::ReadBytes(file), content) << "nothing written";
        return;
    }
    ASSERT_EQ(store.GetUserCount(), 4);
    EXPECT_EQ(store.GetUserName(3), *c.stored);
    // A second store reads the file anew, which shows that the trimmed name was written and not
    // only kept in memory.
    const ConfigStore again(file, database);
    EXPECT_EQ(again.GetUserName(3), *c.stored);
}

// "Ann" is accepted because being a prefix of Anna is no clash. \xE3\x80\x80 is the ideographic
// space and \xC2\xA0 the no-break space, both trimmed like ASCII blanks. "zo\xC3\x8B" is refused
// because the stored name equals it once its trailing space and the letter case are ignored.
INSTANTIATE_TEST_SUITE_P(
    Names, ConfigStoreAddUserTest,
    testing::Values(AddCase{"New", "Cleo", "Cleo"}, AddCase{"Prefix", "Ann", "Ann"},
                    AddCase{"SpacesAroundAreDropped", " \tCleo  ", "Cleo"},
                    AddCase{"SpacesInsideStay", "Anna Lena", "Anna Lena"},
                    AddCase{"IdeographicSpacesAreDropped", "\xE3\x80\x80\xE8\x8A\xB1\xE5\xAD\x90\xE3\x80\x80",
                            "\xE8\x8A\xB1\xE5\xAD\x90"},
                    AddCase{"Existing", "Anna", std::nullopt},
                    AddCase{"ExistingInOtherCase", "anna", std::nullopt},
                    AddCase{"ExistingInCapitals", "BOB", std::nullopt},
                    AddCase{"ExistingWithSpacesAround", " Anna ", std::nullopt},
                    AddCase{"StoredWithASpace", "zo\xC3\x8B", std::nullopt},
                    AddCase{"Empty", "", std::nullopt}, AddCase{"SpacesOnly", "   ", std::nullopt},
                    AddCase{"TabsAndLineBreaksOnly", "\t\r\n", std::nullopt},
                    AddCase{"NoBreakAndIdeographicSpacesOnly", "\xC2\xA0\xE3\x80\x80", std::nullopt}),
    [](const testing::TestParamInfo<AddCase>& row) { return row.param.name; });

// Spaces around a name are ignored when looking it up, but the stored spelling is never changed:
// the list and the opened progress both still say " Bert ".
TEST(ConfigStoreTest, NamesStoredWithSpacesAroundAreFoundAsListedAndAsTyped)
{
    const TempFolder folder;
    const fs::path file = folder.Write(
        "config.xml", R"(<Harunami><Users><User name=" Bert "><Progress categoryId="0"><Learned>)"
                      R"(<Character id="4"/></Learned><Untested/></Progress></User></Users></Harunami>)");
    FakeDatabase database(1);
    ConfigStore store(file, database);
    ASSERT_EQ(store.GetUserName(0), " Bert ");
    for (const std::string name : {" Bert ", "Bert"}) {
        const std::unique_ptr<UserProgress> bert = store.OpenUser(name);
        ASSERT_NE(bert, nullptr) << name;
        EXPECT_EQ(bert->GetName(), " Bert ") << "the progress carries the name the file knows";
        EXPECT_TRUE(bert->GetCategory(0).IsLearned(4));
    }
    // A name of spaces only trims to nothing and must not match a user.
    EXPECT_EQ(store.OpenUser(" "), nullptr);
    // Ignoring the spaces does not loosen the rule on letter case.
    EXPECT_EQ(store.OpenUser("bert"), nullptr);
    ASSERT_TRUE(store.DeleteUser("Bert"));
    EXPECT_EQ(store.GetUserCount(), 0);
}

// --- Comparing names ---------------------------------------------------------------------------------------

namespace {
struct NamesCase
{
    std::string name;
    std::string first;
    std::string second;
    bool equal;
};

void PrintTo(const NamesCase& c, std::ostream* out)
{
    *out << c.name;
}

class UserNamesTest : public Utf8LocaleTest<NamesCase>
{};
} // namespace

// Both argument orders are checked, since the result must not depend on which name comes first.
TEST_P(UserNamesTest, EqualIgnoringCase)
{
    const NamesCase& c = GetParam();
    EXPECT_EQ(UserNamesEqualIgnoringCase(c.first, c.second), c.equal);
    EXPECT_EQ(UserNamesEqualIgnoringCase(c.second, c.first), c.equal);
}

// The byte \xEB has the same value as the code point of the letter encoded as \xC3\xAB, but alone
// it is not valid UTF-8 and must not be taken for that letter. Invalid bytes equal only
// themselves, while the valid letters around them still fold, so "Zo\xEB" equals "ZO\xEB".
INSTANTIATE_TEST_SUITE_P(
    Names, UserNamesTest,
    testing::Values(NamesCase{"AsciiInOtherCase", "Anna", "aNNA", true},
                    NamesCase{"OtherLetter", "Anna", "Anne", false},
                    NamesCase{"Prefix", "Anna", "Ann", false}, NamesCase{"BothEmpty", "", "", true},
                    NamesCase{"AccentedInOtherCase", "Zo\xC3\xAB", "ZO\xC3\x8B", true},
                    NamesCase{"CyrillicInOtherCase", "\xD0\x96\xD0\xB5", "\xD0\xB6\xD0\x95", true},
                    NamesCase{"StrayByteIsNotTheLetterItsValueNames", "Zo\xEB", "Zo\xC3\xAB", false},
                    NamesCase{"SameStrayBytes", "Zo\xEB", "ZO\xEB", true},
                    NamesCase{"CutSequence", "Zo\xC3", "Zo\xC3\xAB", false}),
    [](const testing::TestParamInfo<NamesCase>& row) { return row.param.name; });

TEST(ConfigStoreTest, OpeningRemovesWhatKilledSavesLeftAndKeepsALiveSave)
{
    const TempFolder folder;
    const fs::path file =
        folder.Write("config.xml", R"(<Harunami><Users><User name="Anna"/></Users></Harunami>)");
    // Stands for the half-written temporary file of a save that was killed: the config file's name
    // with ".tmp" and a suffix, and no writer holding it any more.
    folder.Write("config.xml.tmpKil1ed", "<Harunami><Users><User name=");
    // A backup also starts with the config file's name, so it shows that the cleanup does not
    // remove everything with that prefix.
    folder.Write("config.xml.bak-20240101-000000", "kept");
    // A save still writing, as another copy's would be.
    AtomicFileWriter writing(file);
    writing.Write("new", 3);
    const std::vector<std::string> before = folder.List();
    // The config file, the leftover, the backup and the temporary file of the live writer.
    ASSERT_EQ(before.size(), 4u);
    FakeDatabase database(3);

    const ConfigStore store(file, database);
    // Built from the listing taken before, so the live writer's temporary file needs no name
    // spelled out here. Only the leftover may be gone.
    std::vector<std::string> expected;
    for (const std::string& name : before) {
        if (name != "config.xml.tmpKil1ed") {
            expected.push_back(name);
        }
    }
    EXPECT_EQ(folder.List(), expected);
    // The writer must still be able to finish, which shows that opening the store did not disturb
    // a save in progress.
    EXPECT_TRUE(writing.Commit());
}
