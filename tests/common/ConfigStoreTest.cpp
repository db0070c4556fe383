// SPDX-License-Identifier: MIT
#include "common/ConfigStore.h"

#include "common/Exceptions.h"
#include "support/StoreTestSupport.h"

#include <clocale>
#include <gtest/gtest.h>
#include <ostream>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>

using namespace HarunamiCommon;
using StoreTest::FakeDatabase;
using StoreTest::TempFolder;

namespace fs = std::filesystem;

namespace {
constexpr const char* MissingMessage = "Config file does not exist. Try to reinstall Harunami.";
constexpr const char* ReadOnlyMessage =
    "Config file is ReadOnly. Check file attirbutes or reinstall Harunami.";
constexpr const char* LoadMessage = "Unable to load config";
const std::string FolderContent = "(a folder)";

// The "currentUser" attribute as the file holds it; "(absent)" when there is none.
std::string CurrentUserInFile(const fs::path& file)
{
    pugi::xml_document document;
    if (!document.load_file(file.c_str())) {
        return "(unreadable)";
    }
    const pugi::xml_attribute current = document.document_element().child("Users").attribute("currentUser");
    return current ? current.value() : "(absent)";
}

std::size_t CountInFile(const fs::path& file, const char* xpath)
{
    pugi::xml_document document;
    document.load_file(file.c_str());
    return document.select_nodes(xpath).size();
}

// --- Loading -----------------------------------------------------------------------------------------------

struct LoadCase
{
    std::string name;
    std::optional<std::string> content; // nothing there when absent; a folder for FolderContent
    bool readOnly;
    bool databaseFails;
    std::string expected;
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

// What loading reports, and whether it got as far as asking for the database.
std::string LoadOutcome(const fs::path& file, bool databaseFails)
{
    bool asked = false;
    FakeDatabase database(3);
    const ConfigStore::DatabaseAccessor accessor = [&]() -> IDatabase& {
        asked = true;
        if (databaseFails) {
            throw DatabaseLoadException("Unable to open database");
        }
        return database;
    };
    try {
        const ConfigStore store(file, accessor);
        return "loaded";
    } catch (const ConfigException& e) {
        return std::string(e.what()) + (asked ? " after asking the database" : "");
    }
}

class ConfigStoreLoadTest : public testing::TestWithParam<LoadCase>
{};
} // namespace

TEST_P(ConfigStoreLoadTest, ReportsTheFirstFailingCheck)
{
    const LoadCase& c = GetParam();
    const TempFolder folder;
    const fs::path file = folder.Path() / "config.xml";
    if (c.content == FolderContent) {
        fs::create_directory(file);
    } else if (c.content) {
        folder.Write("config.xml", *c.content);
    }
    if (c.readOnly) {
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    const std::optional<std::string> outcome =
        c.readOnly ? StoreTest::RunInChild([&] { return LoadOutcome(file, c.databaseFails); },
                                           StoreTest::Rights::Unprivileged)
                   : LoadOutcome(file, c.databaseFails);
    if (!outcome) {
        GTEST_SKIP() << "cannot run as an unprivileged user";
    }
    EXPECT_EQ(*outcome, c.expected);
}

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

    ASSERT_EQ(store.GetUserCount(), 2);
    EXPECT_EQ(store.GetUserName(0), "Anna");
    EXPECT_EQ(store.GetUserName(1), "Bob");
    EXPECT_THROW(store.GetUserName(2), std::out_of_range);
    EXPECT_EQ(store.GetCurrentUser(), "Bob");
    EXPECT_TRUE(store.GetLocation().is_absolute());
}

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

TEST(ConfigStoreTest, OpenUserReadsProgressInFileOrderAndSkipsMalformedNodes)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", R"(<Harunami><Users currentUser="Anna">
  <User name="Anna">
    <Progress categoryId="2">
      <Learned><Character id="30"/><Character/><Character id="10"/><Kana id="99"/></Learned>
      <Untested><Character id="20"/></Untested>
    </Progress>
    <Progress><Learned/><Untested><Character id="5"/></Untested></Progress>
    <Progress categoryId="0"><Untested><Character id="6"/></Untested></Progress>
    <Progress categoryId="1"><Learned><Character id="7"/></Learned></Progress>
    <Progress categoryId="9"><Learned/><Untested><Character id="8"/></Untested></Progress>
    <Progress categoryId="2"><Learned><Character id="1"/></Learned><Untested/></Progress>
  </User>
</Users></Harunami>)");
    FakeDatabase database(3);
    ConfigStore store(file, database);

    const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->GetName(), "Anna");
    // Category 9 lies past the database's categories but is kept as read; the second entry for 2 as well.
    EXPECT_EQ(anna->GetCategoryCount(), 3);
    const CategoryProgress& two = anna->GetCategory(2);
    ASSERT_EQ(two.GetLearnedCount(), 2);
    EXPECT_EQ(two.GetLearned(0), 30);
    EXPECT_EQ(two.GetLearned(1), 10);
    ASSERT_EQ(two.GetUntestedCount(), 1);
    EXPECT_EQ(two.GetUntested(0), 20);
    EXPECT_TRUE(anna->GetCategory(9).IsUntested(8));
    EXPECT_EQ(anna->GetCategoryCount(), 3);
}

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
    EXPECT_EQ(store.GetCurrentUser(), "");
    EXPECT_NE(store.OpenUser("Anna"), nullptr);
}

namespace {
struct NumberCase
{
    std::string name;
    std::string text;
    std::uint16_t expected;
};

void PrintTo(const NumberCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigStoreNumberTest : public testing::TestWithParam<NumberCase>
{};
} // namespace

TEST_P(ConfigStoreNumberTest, CategoryAndCharacterIdsReadAsLow16Bits)
{
    const NumberCase& c = GetParam();
    const TempFolder folder;
    const fs::path file =
        folder.Write("config.xml", R"(<Harunami><Users><User name="Anna"><Progress categoryId=")" + c.text +
                                       R"("><Learned><Character id=")" + c.text +
                                       R"("/></Learned><Untested/></Progress></User></Users></Harunami>)");
    FakeDatabase database(3);
    ConfigStore store(file, database);
    const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    ASSERT_EQ(anna->GetCategoryCount(), 1);
    const CategoryProgress& category = anna->GetCategory(c.expected);
    EXPECT_EQ(anna->GetCategoryCount(), 1) << "no entry read with id " << c.expected;
    ASSERT_EQ(category.GetLearnedCount(), 1);
    EXPECT_EQ(category.GetLearned(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConfigStoreNumberTest,
    testing::Values(NumberCase{"Plain", "12", 12}, NumberCase{"LeadingZeros", "007", 7},
                    NumberCase{"Largest", "65535", 65535}, NumberCase{"JustAboveLargest", "65536", 0},
                    NumberCase{"AboveLargest", "65537", 1}, NumberCase{"Above32Bits", "4294967298", 2},
                    NumberCase{"ManyDigits", "99999999999999999999", 65535},
                    NumberCase{"MinusOne", "-1", 65535}, NumberCase{"PlusSign", "+7", 7},
                    NumberCase{"LeadingWhiteSpace", " \t 42", 42}, NumberCase{"TrailingText", "12abc", 12},
                    NumberCase{"Fraction", "3.9", 3}, NumberCase{"NoDigits", "abc", 0},
                    NumberCase{"Empty", "", 0}, NumberCase{"SignAlone", "-", 0},
                    NumberCase{"SpaceAfterSign", "- 5", 0}),
    [](const testing::TestParamInfo<NumberCase>& row) { return row.param.name; });

// --- The current user --------------------------------------------------------------------------------------

namespace {
std::string TwoUsers(const std::string& current)
{
    return R"(<Harunami><Users currentUser=")" + current +
           R"("><User name="Anna"/><User name="Bob"/></Users></Harunami>)";
}

struct CurrentCase
{
    std::string name;
    std::string stored;
    std::string opened;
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
    EXPECT_EQ(StoreTest::ReadBytes(file), TwoUsers(c.stored)) << "opening a user writes nothing";

    ASSERT_TRUE(store.SaveProgress(*user));
    EXPECT_EQ(CurrentUserInFile(file), c.expected);
}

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

TEST_P(ConfigStoreDeleteTest, DeleteUserRemovesExactNameAndClearsCurrentIgnoringCase)
{
    const DeleteCase& c = GetParam();
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", TwoUsers(c.stored));
    FakeDatabase database(2);
    ConfigStore store(file, database);

    EXPECT_EQ(store.DeleteUser(c.deleted), c.removed);
    EXPECT_EQ(store.GetCurrentUser(), c.expectedCurrent);
    if (!c.removed) {
        EXPECT_EQ(store.GetUserCount(), 2);
        EXPECT_EQ(StoreTest::ReadBytes(file), TwoUsers(c.stored)) << "nothing written";
        return;
    }
    ASSERT_EQ(store.GetUserCount(), 1);
    EXPECT_EQ(store.GetUserName(0), "Bob");
    EXPECT_EQ(CurrentUserInFile(file), c.expectedCurrent);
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

// --- Adding users ------------------------------------------------------------------------------------------

TEST(ConfigStoreTest, AddUserAppendsUserWithoutProgressAndKeepsCurrent)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", TwoUsers("Bob"));
    FakeDatabase database(2);
    ConfigStore store(file, database);

    ASSERT_TRUE(store.AddUser("anna"));
    ASSERT_EQ(store.GetUserCount(), 3);
    EXPECT_EQ(store.GetUserName(2), "anna");
    EXPECT_EQ(store.GetCurrentUser(), "Bob");
    EXPECT_EQ(CurrentUserInFile(file), "Bob");
    EXPECT_EQ(CountInFile(file, "/*/Users/User[3][@name='anna']"), 1u);
    EXPECT_EQ(CountInFile(file, "/*/Users/User[@name='anna']/node()"), 0u);
}

TEST(ConfigStoreTest, AddUserRefusesEmptyOrExistingNameWithoutWriting)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", TwoUsers("Bob"));
    FakeDatabase database(2);
    ConfigStore store(file, database);

    EXPECT_FALSE(store.AddUser("Anna"));
    EXPECT_FALSE(store.AddUser(""));
    EXPECT_EQ(store.GetUserCount(), 2);
    EXPECT_EQ(StoreTest::ReadBytes(file), TwoUsers("Bob"));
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

// Letters beyond ASCII fold as the user's locale says; the program runs with a UTF-8 one.
class UserNamesTest : public testing::TestWithParam<NamesCase>
{
protected:
    void SetUp() override
    {
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
            GTEST_SKIP() << "no C.UTF-8 locale";
        }
    }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};
} // namespace

TEST_P(UserNamesTest, EqualIgnoringCase)
{
    const NamesCase& c = GetParam();
    EXPECT_EQ(UserNamesEqualIgnoringCase(c.first, c.second), c.equal);
    EXPECT_EQ(UserNamesEqualIgnoringCase(c.second, c.first), c.equal);
}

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
