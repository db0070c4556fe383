// SPDX-License-Identifier: MIT
#include "common/ConfigStore.h"
#include "common/Exceptions.h"
#include "support/StoreTestSupport.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <pugixml.hpp>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace HarunamiCommon;
using StoreTest::FakeDatabase;
using StoreTest::ReadBytes;
using StoreTest::TempFolder;

namespace fs = std::filesystem;

namespace {
constexpr const char* SaveMessage = "Unable to save config";

using Ids = std::vector<std::uint16_t>;

// Holds the ids in the order of the file, and the comparison respects that order.
struct SavedCategory
{
    std::uint16_t id;
    Ids learned;
    Ids untested;
    friend bool operator==(const SavedCategory&, const SavedCategory&) = default;
    friend std::ostream& operator<<(std::ostream& out, const SavedCategory& c)
    {
        out << "{" << c.id << " learned";
        for (const auto id : c.learned) {
            out << " " << id;
        }
        out << " untested";
        for (const auto id : c.untested) {
            out << " " << id;
        }
        return out << "}";
    }
};

// The "Progress" elements of the named user as the file holds them, read without the store.
std::vector<SavedCategory> SavedProgress(const fs::path& file, const std::string& user)
{
    // Parsed straight with pugixml, so a mistake shared by the store's reading and writing can't
    // hide itself.
    pugi::xml_document document;
    if (!document.load_file(file.c_str())) {
        ADD_FAILURE() << "the saved file does not parse";
        return {};
    }
    // If Users or the user is missing, pugixml gives an empty node without children, and the
    // result is an empty list rather than a crash.
    const pugi::xml_node node =
        document.document_element().child("Users").find_child_by_attribute("User", "name", user.c_str());
    std::vector<SavedCategory> saved;
    for (const pugi::xml_node progress : node.children()) {
        // Strict on purpose: any other element under the user fails the test, so the helper suits
        // only users who hold nothing but progress.
        EXPECT_STREQ(progress.name(), "Progress");
        SavedCategory category{
            static_cast<std::uint16_t>(progress.attribute("categoryId").as_uint()), {}, {}};
        // Taken by position and then checked by name, which pins the order Learned, Untested. A
        // missing list has an empty name and fails the check.
        const pugi::xml_node learned = progress.first_child();
        const pugi::xml_node untested = learned.next_sibling();
        EXPECT_STREQ(learned.name(), "Learned");
        EXPECT_STREQ(untested.name(), "Untested");
        // Only the reviews of the category's characters follow the two lists.
        for (pugi::xml_node after = untested.next_sibling(); after; after = after.next_sibling()) {
            EXPECT_STREQ(after.name(), "Review");
        }
        for (const pugi::xml_node c : learned.children("Character")) {
            category.learned.push_back(static_cast<std::uint16_t>(c.attribute("id").as_uint()));
        }
        for (const pugi::xml_node c : untested.children("Character")) {
            category.untested.push_back(static_cast<std::uint16_t>(c.attribute("id").as_uint()));
        }
        saved.push_back(category);
    }
    return saved;
}

// Gives 0 for a file that can't be opened, since the document then stays empty.
std::size_t CountInFile(const fs::path& file, const char* xpath)
{
    pugi::xml_document document;
    document.load_file(file.c_str());
    return document.select_nodes(xpath).size();
}

// ASCII text as little-endian UTF-16.
std::string Utf16LittleEndian(const std::string& ascii)
{
    // Each character is followed by a zero byte, so "<" becomes 3C 00. That holds for ASCII only,
    // where the high byte is zero.
    std::string bytes;
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Category 7 lies outside the databases used below, category 1 appears twice, and Bob is there to
// show that saving Anna leaves him alone.
constexpr const char* AnnaWithProgress = R"(<Harunami><Users currentUser="Anna">
  <User name="Anna">
    <Progress categoryId="7"><Learned><Character id="70"/></Learned><Untested/></Progress>
    <Progress categoryId="1">
      <Learned><Character id="11"/><Character id="12"/></Learned>
      <Untested><Character id="13"/><Character id="14"/></Untested>
    </Progress>
    <Progress categoryId="1"><Learned><Character id="99"/></Learned><Untested/></Progress>
  </User>
  <User name="Bob"><Progress categoryId="0"><Learned><Character id="5"/></Learned><Untested/></Progress></User>
</Users></Harunami>)";
} // namespace

// Adding a user writes no progress at all; the empty elements come with the first save, one for
// each of the database's three categories.
TEST(ConfigStoreSaveTest, FreshUserGetsOneEmptyProgressPerCategory)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", R"(<Harunami><Users/></Harunami>)");
    FakeDatabase database(3);
    ConfigStore store(file, database);
    ASSERT_TRUE(store.AddUser("Cleo"));
    const std::unique_ptr<UserProgress> cleo = store.OpenUser("Cleo");
    ASSERT_NE(cleo, nullptr);
    EXPECT_EQ(cleo->GetCategoryCount(), 0);

    ASSERT_TRUE(store.SaveProgress(*cleo));
    EXPECT_EQ(SavedProgress(file, "Cleo"),
              (std::vector<SavedCategory>{{0, {}, {}}, {1, {}, {}}, {2, {}, {}}}));
    EXPECT_EQ(cleo->GetCategoryCount(), 3) << "the progress is completed with the empty entries";
}

// Covers a category the database lacks, one listed twice and two that the file lacks, all in one
// save.
TEST(ConfigStoreSaveTest, SaveWritesEachDatabaseCategoryOnceAndKeepsTheOthersAsTheyWere)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", AnnaWithProgress);
    FakeDatabase database(3);
    ConfigStore store(file, database);
    const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    CategoryProgress& one = anna->GetCategory(1);
    // After the merge, learned is 11 12 99 and untested 13 14. This takes 14 out of untested and
    // puts it at the end of learned.
    one.MarkLearned(14);
    // Takes 11 out of learned and puts it at the front of untested, which leaves learned 12 99 14
    // and untested 11 13.
    one.Retest(11);
    anna->GetCategory(2).AddUntested(21);

    ASSERT_TRUE(store.SaveProgress(*anna));
    // Category 7, which the database lacks, stays as read; the second entry of 1 was merged into the first;
    // the categories the file lacked follow in order.
    EXPECT_EQ(
        SavedProgress(file, "Anna"),
        (std::vector<SavedCategory>{{7, {70}, {}}, {1, {12, 99, 14}, {11, 13}}, {0, {}, {}}, {2, {}, {21}}}));
    EXPECT_EQ(SavedProgress(file, "Bob"), (std::vector<SavedCategory>{{0, {5}, {}}}))
        << "others are left alone";

    FakeDatabase reloaded(3);
    ConfigStore again(file, reloaded);
    const std::unique_ptr<UserProgress> back = again.OpenUser("Anna");
    ASSERT_NE(back, nullptr);
    // Three categories of the database and category 7, which is still loaded although the database
    // lacks it.
    EXPECT_EQ(back->GetCategoryCount(), 4);
    // The place at the front survives the round trip, so the order of the list is saved as well.
    EXPECT_EQ(back->GetCategory(1).GetUntested(0), 11);
    EXPECT_TRUE(back->GetCategory(7).IsLearned(70));
}

TEST(ConfigStoreSaveTest, SaveProgressOfUnlistedUserAppendsTheUserToTheFileOnly)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", AnnaWithProgress);
    FakeDatabase database(1);
    ConfigStore store(file, database);
    // Built by hand and not opened from the store, so the store has no user of this name.
    UserProgress dora;
    dora.SetName("Dora");
    dora.GetCategory(0).AddLearned(3);

    ASSERT_TRUE(store.SaveProgress(dora));
    EXPECT_EQ(SavedProgress(file, "Dora"), (std::vector<SavedCategory>{{0, {3}, {}}}));
    // The index in the path demands that Dora is the third User, after Anna and Bob.
    EXPECT_EQ(CountInFile(file, "/*/Users/User[3][@name='Dora']"), 1u);
    // The list in memory still has two users: saving progress does not add one to the store.
    EXPECT_EQ(store.GetUserCount(), 2);

    const std::string before = ReadBytes(file);
    UserProgress nameless;
    // Progress without a name can't be matched to a user. The save is refused by its result, not
    // by an exception, and writes nothing.
    EXPECT_FALSE(store.SaveProgress(nameless));
    EXPECT_EQ(ReadBytes(file), before);
}

namespace {
// A file with content the store does not use, and what has to be found in it after a save.
struct KeptCase
{
    std::string name;
    std::string content;
    // The bytes the saved file must begin with, which settles whether a declaration or a byte
    // order mark is there.
    std::string prefix;
    std::vector<std::string> fragments;
    // The name as the store gives it, in UTF-8, whatever encoding the file uses.
    std::string firstUser;
};

void PrintTo(const KeptCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigStoreKeepsContentTest : public testing::TestWithParam<KeptCase>
{};
} // namespace

// Adding a user forces the whole file to be written again; the old content is then looked up in
// the raw bytes, and a new store must still read both users.
TEST_P(ConfigStoreKeepsContentTest, ContentTheStoreDoesNotUseSurvivesASave)
{
    const KeptCase& c = GetParam();
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", c.content);
    FakeDatabase database(1);
    {
        ConfigStore store(file, database);
        ASSERT_EQ(store.GetUserName(0), c.firstUser);
        ASSERT_TRUE(store.AddUser("Cleo"));
    }
    const std::string saved = ReadBytes(file);
    // substr stops at the end of a shorter file, so such a file fails the comparison instead of
    // throwing.
    EXPECT_EQ(saved.substr(0, c.prefix.size()), c.prefix);
    for (const std::string& fragment : c.fragments) {
        // The search goes by length and not up to a zero byte, so it works for the UTF-16
        // fragments too.
        EXPECT_NE(saved.find(fragment), std::string::npos) << fragment << " missing from\n" << saved;
    }
    ConfigStore again(file, database);
    ASSERT_EQ(again.GetUserCount(), 2);
    EXPECT_EQ(again.GetUserName(0), c.firstUser);
    EXPECT_EQ(again.GetUserName(1), "Cleo");
}

// Each file has to keep its encoding. In the Latin-1 row the single byte EB is read as the UTF-8
// pair C3 AB and written as EB again. The UTF-16 row has neither mark nor declaration, so its
// encoding shows only in the zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigStoreKeepsContentTest,
    testing::Values(
        KeptCase{"DeclarationCommentsAndUnknownNodes",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Harunami>\n<!-- before the root -->\n"
                 "<?editor hint?>\n<Harunami version=\"2\"><Window x=\"1\">text &amp; more</Window>"
                 "<Users extra=\"yes\"><!-- inside --><Group/><User name=\"Anna\" "
                 "colour=\"red\"/></Users></Harunami>",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                 {"<!DOCTYPE Harunami>", "<!-- before the root -->", "<?editor hint?>",
                  "<Harunami version=\"2\">", "<Window x=\"1\">text &amp; more</Window>", "extra=\"yes\"",
                  "<!-- inside -->", "<Group/>", "colour=\"red\""},
                 "Anna"},
        KeptCase{"NoDeclarationIsAdded",
                 "<Harunami><Users><User name=\"Anna\"/></Users></Harunami>",
                 "<Harunami>",
                 {},
                 "Anna"},
        KeptCase{"ByteOrderMark",
                 "\xEF\xBB\xBF<Harunami><Users><User name=\"Anna\"/></Users></Harunami>",
                 "\xEF\xBB\xBF<Harunami>",
                 {},
                 "Anna"},
        KeptCase{
            "Latin1StaysLatin1",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Harunami><Users><User name=\"Zo\xEB\"/></Users>"
            "</Harunami>",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
            {"name=\"Zo\xEB\""},
            "Zo\xC3\xAB"},
        KeptCase{"Utf16StaysUtf16",
                 Utf16LittleEndian("<Harunami><Users><User name=\"Anna\"/></Users></Harunami>"),
                 Utf16LittleEndian("<Harunami><Users>"),
                 {Utf16LittleEndian("<User name=\"Cleo\"/>")},
                 "Anna"}),
    [](const testing::TestParamInfo<KeptCase>& row) { return row.param.name; });

namespace {
// The file, the user added to it, the names expected before and after reloading, and the encoding
// the saved file declares.
struct ReadBackCase
{
    std::string name;
    std::string content;
    std::string added;
    std::vector<std::string> users;
    std::string declared;
};

void PrintTo(const ReadBackCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigStoreReadBackTest : public testing::TestWithParam<ReadBackCase>
{};
} // namespace

// A saved file must give back the names the store held, or users lose their progress on the next start.
TEST_P(ConfigStoreReadBackTest, SavedFileGivesBackTheNamesTheStoreHeld)
{
    const ReadBackCase& c = GetParam();
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", c.content);
    FakeDatabase database(1);
    {
        ConfigStore store(file, database);
        ASSERT_TRUE(store.AddUser(c.added));
        // Checked first in memory, so that a wrong reading of the input is not taken for a fault
        // of the save.
        std::vector<std::string> held;
        for (std::uint16_t i = 0; i < store.GetUserCount(); ++i) {
            held.push_back(store.GetUserName(i));
        }
        ASSERT_EQ(held, c.users);
    }
    ConfigStore again(file, database);
    std::vector<std::string> read;
    for (std::uint16_t i = 0; i < again.GetUserCount(); ++i) {
        read.push_back(again.GetUserName(i));
    }
    EXPECT_EQ(read, c.users);
    pugi::xml_document document;
    // The default flags drop the declaration; parse_declaration keeps it, which makes it the first
    // child of the document.
    ASSERT_TRUE(document.load_file(file.c_str(), pugi::parse_default | pugi::parse_declaration));
    // What the file declares must match how it was written, or the names would be decoded wrongly
    // at the next load.
    EXPECT_STREQ(document.first_child().attribute("encoding").value(), c.declared.c_str());
}

// The encoding is kept as long as it can hold every name. The ö added in the last row fits
// Latin-1, so the file stays as it is, down to the spelling latin1; the kana in the first row do
// not, so that file turns to UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ConfigStoreReadBackTest,
    testing::Values(
        // Latin-1 has no kana: written as Latin-1 it would come back as question marks.
        ReadBackCase{"Latin1FileGainsANameBeyondLatin1",
                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Harunami><Users><User name=\"Zo\xEB\"/>"
                     "</Users></Harunami>",
                     "\xE8\x8A\xB1\xE5\xAD\x90",
                     {"Zo\xC3\xAB", "\xE8\x8A\xB1\xE5\xAD\x90"},
                     "UTF-8"},
        // A line before the declaration hides it, so the file is read as UTF-8; the store writes the
        // declaration first, where it would be obeyed.
        ReadBackCase{"Latin1DeclarationThatWasNotObeyed",
                     "\n<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Harunami><Users><User "
                     "name=\"J\xC3\xB6rg\"/></Users></Harunami>",
                     "Cleo",
                     {"J\xC3\xB6rg", "Cleo"},
                     "UTF-8"},
        ReadBackCase{"Latin1StaysLatin1WhileItFits",
                     "<?xml version=\"1.0\" encoding=\"latin1\"?><Harunami><Users><User name=\"Zo\xEB\"/>"
                     "</Users></Harunami>",
                     "J\xC3\xB6rg",
                     {"Zo\xC3\xAB", "J\xC3\xB6rg"},
                     "latin1"}),
    [](const testing::TestParamInfo<ReadBackCase>& row) { return row.param.name; });

// --- Failed saves ------------------------------------------------------------------------------------------

namespace {
// One way for a save to fail, with the rights to run under and the error number that must come
// back.
struct FailureCase
{
    std::string name;
    StoreTest::Rights rights;
    // Breaks the folder or the process so that the next save fails: before loading, or after it.
    std::function<void(const TempFolder&)> beforeLoading;
    // Runs in the child once the file is loaded, for damage that would spoil the load itself.
    std::function<void(const TempFolder&)> afterLoading;
    // The reason the save gives.
    int error;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigStoreFailedSaveTest : public testing::TestWithParam<FailureCase>
{};

// Making the temporary file needs write permission on the folder. Root is not held to it, so the
// row runs unprivileged, and the change is made before the child starts, while the process still
// has its own rights.
void TakeAwayFolderWritePermission(const TempFolder& folder)
{
    fs::permissions(folder.Path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// Files may grow to a few bytes only: the write fails with EFBIG, whoever runs the test.
void LimitFileSize(const TempFolder&)
{
    // Going past the limit also raises SIGXFSZ, which ends the process by default. Ignored, it
    // leaves the write to fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sets both the soft and the hard limit to 16 bytes, less than any version of the file needs.
    // This stays with the child process that calls it.
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// A folder cannot be kept as the other version, nor can a file be renamed over it, whoever runs the test.
void PutFolderInPlaceOfFile(const TempFolder& folder)
{
    // The file has to go first, as a folder can't be created over it.
    fs::remove(folder.Path() / "config.xml");
    fs::create_directory(folder.Path() / "config.xml");
    // Makes the folder non-empty, and gives the test something to check afterwards.
    folder.Write("config.xml/inside", "kept");
}
} // namespace

// Whatever goes wrong, the caller must get an exception with the system's reason, and the folder
// must look as it did before the save.
TEST_P(ConfigStoreFailedSaveTest, FailedSaveThrowsAndLeavesTheOldFileAlone)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", AnnaWithProgress);
    // Writable by anyone, so that an unprivileged child can load it.
    fs::permissions(file, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                              ~fs::perms::others_exec);

    const FailureCase& c = GetParam();
    if (c.beforeLoading) {
        c.beforeLoading(folder);
    }
    // Runs in a process of its own, so the file size limit, the ignored signal and the changed
    // rights don't reach the tests that follow.
    const std::optional<std::string> outcome = StoreTest::RunInChild(
        [&]() -> std::string {
            FakeDatabase database(3);
            ConfigStore store(file, database);
            const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
            anna->GetCategory(0).AddUntested(1);
            if (c.afterLoading) {
                c.afterLoading(folder);
            }
            try {
                store.SaveProgress(*anna);
                return "saved";
            } catch (const ConfigSaveException& e) {
                // Message and error number travel back as one string, for example "Unable to save
                // config|27" for EFBIG on Linux.
                return std::string(e.what()) + "|" + std::to_string(e.Reason().value());
            }
        },
        c.rights);
    // No outcome means that the child could not take on the rights it was asked for, which says
    // nothing about the store.
    if (!outcome) {
        GTEST_SKIP() << "cannot run as an unprivileged user";
    }
    EXPECT_EQ(*outcome, std::string(SaveMessage) + "|" + std::to_string(c.error));
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"config.xml"})) << "no temporary file is left";
    // The row that swaps the file for a folder has no old bytes to compare, so the file inside the
    // folder stands in for them.
    if (fs::is_directory(file)) {
        EXPECT_EQ(ReadBytes(file / "inside"), "kept");
    } else {
        EXPECT_EQ(ReadBytes(file), AnnaWithProgress);
    }
}

INSTANTIATE_TEST_SUITE_P(Causes, ConfigStoreFailedSaveTest,
                         testing::Values(FailureCase{"FolderNotWritable", StoreTest::Rights::Unprivileged,
                                                     TakeAwayFolderWritePermission, nullptr, EACCES},
                                         FailureCase{"WriteFails", StoreTest::Rights::Own, nullptr,
                                                     LimitFileSize, EFBIG},
                                         FailureCase{"FolderInPlaceOfTheFile", StoreTest::Rights::Own,
                                                     nullptr, PutFolderInPlaceOfFile, EISDIR}),
                         [](const testing::TestParamInfo<FailureCase>& row) { return row.param.name; });

// --- Where and how the file is replaced
// ----------------------------------------------------------------------

TEST(ConfigStoreSaveTest, SaveKeepsThePermissionBits)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", AnnaWithProgress);
    // Mode 0642 is unlikely to come from a default and a umask, so it can only match if the save
    // carried it over to the new file.
    const auto mode =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_write;
    fs::permissions(file, mode);
    FakeDatabase database(3);
    ConfigStore store(file, database);

    ASSERT_TRUE(store.AddUser("Cleo"));
    EXPECT_EQ(fs::status(file).permissions(), mode);
}

namespace {
// The user and group id the unprivileged child is expected to leave on files it creates.
constexpr unsigned int Nobody = 65534;

// Combines the file's owner with the rights of the saver and names the owner expected after the
// save.
struct OwnerCase
{
    std::string name;
    // When set, config.xml is a link to progress.xml, and the owner has to be kept on the file
    // behind it.
    bool throughLink;
    // Who owns the file, and who saves it.
    unsigned int owner;
    StoreTest::Rights saver;
    // Who owns it afterwards.
    unsigned int expectedOwner;
};

void PrintTo(const OwnerCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigStoreOwnerTest : public testing::TestWithParam<OwnerCase>
{};
} // namespace

// Replacing the file makes a new one, which belongs to whoever saves unless it is given back.
TEST_P(ConfigStoreOwnerTest, SaveKeepsTheOwnerAndTheModeWherePermitted)
{
    const OwnerCase& c = GetParam();
    // The test itself must give the file to another user first, which an ordinary user may not do.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving files to other users needs root";
    }
    const TempFolder folder;
    // Anyone may make and rename files in it.
    fs::permissions(folder.Path(), fs::perms::all);
    const fs::path target = folder.Write(c.throughLink ? "progress.xml" : "config.xml", AnnaWithProgress);
    const fs::path file = folder.Path() / "config.xml";
    if (c.throughLink) {
        fs::create_symlink("progress.xml", file);
    }
    // Mode 0646 lets the unprivileged child read a file that belongs to root.
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read | fs::perms::others_write;
    ASSERT_EQ(::chown(target.c_str(), c.owner, c.owner), 0);
    fs::permissions(target, mode);

    // The child changes its rights, then loads and saves; the parent keeps root and looks at the
    // result.
    const std::optional<std::string> outcome = StoreTest::RunInChild(
        [&]() -> std::string {
            FakeDatabase database(3);
            ConfigStore store(file, database);
            return store.AddUser("Cleo") ? "saved" : "not saved";
        },
        c.saver);
    ASSERT_EQ(outcome, "saved");
    struct stat info = {};
    // stat follows links, and target is the real file in any case, so this sees the owner of the
    // new file.
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, c.expectedOwner);
    EXPECT_EQ(info.st_gid, c.expectedOwner);
    EXPECT_EQ(fs::status(target).permissions(), mode);
    EXPECT_EQ(fs::is_symlink(file), c.throughLink);
    EXPECT_EQ(CountInFile(target, "/*/Users/User[@name='Cleo']"), 1u);
}

// Root can hand the new file back to its owner. In the last row the file belongs to root, id 0,
// and the saver can't give it away: the save still succeeds, but the file now belongs to 65534,
// with its mode unchanged.
INSTANTIATE_TEST_SUITE_P(
    Savers, ConfigStoreOwnerTest,
    testing::Values(OwnerCase{"RootSavesALearnersFile", false, Nobody, StoreTest::Rights::Own, Nobody},
                    OwnerCase{"RootSavesThroughALink", true, Nobody, StoreTest::Rights::Own, Nobody},
                    OwnerCase{"AnotherUserMayNotGiveItAway", true, 0, StoreTest::Rights::Unprivileged,
                              Nobody}),
    [](const testing::TestParamInfo<OwnerCase>& row) { return row.param.name; });

// Renaming over the link itself would turn it into a plain file and leave progress.xml behind with
// old content.
TEST(ConfigStoreSaveTest, SaveThroughASymbolicLinkReplacesTheFileItPointsTo)
{
    const TempFolder folder;
    const fs::path target = folder.Write("progress.xml", AnnaWithProgress);
    const fs::path link = folder.Path() / "config.xml";
    fs::create_symlink("progress.xml", link);
    FakeDatabase database(3);
    ConfigStore store(link, database);

    ASSERT_TRUE(store.AddUser("Cleo"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(CountInFile(target, "/*/Users/User[@name='Cleo']"), 1u);
    // Both names and nothing else: the temporary file is gone from the target's folder too.
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"config.xml", "progress.xml"}));
}

// Builds the store in one folder and saves from another. Only the first folder's file may change.
TEST(ConfigStoreSaveTest, RelativeLocationIsFixedWhenTheStoreIsBuilt)
{
    const TempFolder first;
    const TempFolder second;
    first.Write("config.xml", AnnaWithProgress);
    second.Write("config.xml", AnnaWithProgress);
    // The working directory belongs to the whole process, so it has to be put back for the tests
    // that follow.
    const fs::path started = fs::current_path();
    FakeDatabase database(3);

    fs::current_path(first.Path());
    std::unique_ptr<ConfigStore> store;
    // The folder is restored on an exception as well, before the exception goes on to the test
    // framework.
    try {
        store = std::make_unique<ConfigStore>(ConfigStore::FileName, database);
        // Moves away between building and saving; a path resolved at the time of the save would
        // hit the second folder's file.
        fs::current_path(second.Path());
        store->AddUser("Cleo");
    } catch (...) {
        fs::current_path(started);
        throw;
    }
    fs::current_path(started);

    // canonical removes links from the expected path, since the system reports the working
    // directory without them even if the temporary folder is reached through one.
    EXPECT_EQ(store->GetLocation(), fs::canonical(first.Path()) / "config.xml");
    EXPECT_EQ(CountInFile(first.Path() / "config.xml", "/*/Users/User[@name='Cleo']"), 1u);
    EXPECT_EQ(ReadBytes(second.Path() / "config.xml"), AnnaWithProgress);
}
