// SPDX-License-Identifier: MIT
// config.xml changed on disk by someone else between the load and a save: the store tells, asks before it
// overwrites the other version, and keeps it as config.xml.bak-<time>.
#include "common/AtomicFileWriter.h"
#include "common/ConfigStore.h"
#include "common/Exceptions.h"
#include "support/StoreTestSupport.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace HarunamiCommon;
using StoreTest::FakeDatabase;
using StoreTest::ReadBytes;
using StoreTest::TempFolder;

namespace fs = std::filesystem;

namespace {
// In this version Anna has learned character 1; the other version differs in that one digit, so
// the size of the file can't tell the two apart.
const std::string Original =
    R"(<Harunami><Users currentUser="Anna"><User name="Anna"><Progress categoryId="0">)"
    R"(<Learned><Character id="1"/></Learned><Untested/></Progress></User></Users></Harunami>)";
// Another program's version, as long as the original.
const std::string Other =
    R"(<Harunami><Users currentUser="Anna"><User name="Anna"><Progress categoryId="0">)"
    R"(<Learned><Character id="2"/></Learned><Untested/></Progress></User></Users></Harunami>)";

// The copies kept beside config.xml, sorted.
std::vector<fs::path> Backups(const TempFolder& folder)
{
    // Eight digits, six digits and an optional counter, as in config.xml.bak-20240101-000000-1.
    static const std::regex name(R"(config\.xml\.bak-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const std::string& entry : folder.List()) {
        // The prefix is looser than the pattern on purpose: a copy with a malformed name fails the
        // test instead of dropping out of the list unseen.
        if (entry.starts_with("config.xml.bak")) {
            EXPECT_TRUE(std::regex_match(entry, name)) << entry;
            found.push_back(folder.Path() / entry);
        }
    }
    return found;
}

// Whether the file holds the progress the test saves: character 9 learned beside 1.
bool HoldsTheSavedProgress(const fs::path& file)
{
    // A second store loads the file from scratch, so the answer comes from the bytes on disk and
    // not from the memory of the store under test.
    FakeDatabase database(1);
    ConfigStore store(file, database);
    const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
    // A user who can't be opened counts as not saved. The other program's version fails here too,
    // since it lists character 2 and neither 1 nor 9.
    return anna && anna->GetCategory(0).IsLearned(1) && anna->GetCategory(0).IsLearned(9);
}

void SetModifiedTime(const fs::path& file, const timespec& time)
{
    // utimensat takes the access time first and the modification time second; both are set to the
    // same value.
    const timespec times[2] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

timespec ModifiedTime(const fs::path& file)
{
    // Zeroed, so that a failed stat gives time zero rather than whatever was on the stack.
    struct stat info = {};
    ::stat(file.c_str(), &info);
    return info.st_mtim;
}

// The new bytes go to a second file in the same folder, which then takes over the name. The path
// leads to a different file afterwards, unlike a rewrite in place.
void ReplaceByRename(const fs::path& file, const std::string& bytes)
{
    const fs::path fresh = file.parent_path() / "fresh.xml";
    StoreTest::WriteBytes(fresh, bytes);
    fs::rename(fresh, file);
}

struct ChangeCase
{
    std::string name;
    // What another program does to the file between the load and the save.
    std::function<void(const fs::path&)> act;
    // Whether the store must report the act as a change, and so ask once before it saves.
    bool changed;
};

// GoogleTest finds this by argument-dependent lookup and shows the name of a failed row; without
// it, it would dump the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigStoreDiskChangeTest : public testing::TestWithParam<ChangeCase>
{};
} // namespace

// Loads, lets the row's act alter the file, then saves twice. The first save must ask and keep a
// copy only if the content changed; the second must treat what the store itself wrote as known.
TEST_P(ConfigStoreDiskChangeTest, AnotherVersionIsAskedAboutAndKeptBeforeItIsOverwritten)
{
    const ChangeCase& c = GetParam();
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", Original);
    FakeDatabase database(1);
    ConfigStore store(file, database);
    const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    // Changed before the act, so that the saved file differs from both the original and the other
    // version.
    anna->GetCategory(0).AddLearned(9);

    c.act(file);
    // Taken before the save, which creates the file anew: for the row "Removed" a later check
    // would find it again.
    const bool existed = fs::exists(file);
    const std::string other = existed ? ReadBytes(file) : std::string();
    EXPECT_EQ(store.ChangedOnDisk(), c.changed);
    int asked = 0;
    // The answer is always to save; the counter shows whether the store asked at all.
    store.SetChangedOnDiskQuestion([&](const fs::path& location) {
        ++asked;
        EXPECT_EQ(location, file);
        return ChangedOnDiskChoice::KeepOtherVersionAndSave;
    });

    ASSERT_TRUE(store.SaveProgress(*anna));
    EXPECT_EQ(asked, c.changed ? 1 : 0);
    const std::vector<fs::path> backups = Backups(folder);
    // A removed file is a change and is asked about, but there are no bytes to keep, so no copy is
    // expected.
    if (c.changed && existed) {
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(ReadBytes(backups[0]), other);
    } else {
        EXPECT_TRUE(backups.empty());
    }
    EXPECT_TRUE(HoldsTheSavedProgress(file));

    // The store's own version is no change.
    EXPECT_FALSE(store.ChangedOnDisk());
    // The counter stays where it was: after its own save the store compares against the version it
    // has just written.
    ASSERT_TRUE(store.SaveProgress(*anna));
    EXPECT_EQ(asked, c.changed ? 1 : 0);
}

// The rows split by content. Different bytes or a missing file count as a change, however they
// came about; a new mode, a new time or a new file with equal bytes does not.
INSTANTIATE_TEST_SUITE_P(
    Changes, ConfigStoreDiskChangeTest,
    testing::Values(ChangeCase{"NothingHappened", [](const fs::path&) {}, false},
                    ChangeCase{"RewrittenInPlace",
                               [](const fs::path& file) { StoreTest::WriteBytes(file, Other); }, true},
                    ChangeCase{"ReplacedByRename", [](const fs::path& file) { ReplaceByRename(file, Other); },
                               true},
                    ChangeCase{"OlderCopyRestoredWithItsTime",
                               [](const fs::path& file) {
                                   // Read before the write and put back after it. With equal
                                   // length and equal modification time, neither of these two can
                                   // give the change away.
                                   const timespec time = ModifiedTime(file);
                                   StoreTest::WriteBytes(file, Other);
                                   SetModifiedTime(file, time);
                               },
                               true},
                    ChangeCase{"Removed", [](const fs::path& file) { fs::remove(file); }, true},
                    ChangeCase{"ModeChanged",
                               [](const fs::path& file) {
                                   // Alters the file's status but neither its bytes nor its
                                   // modification time.
                                   fs::permissions(file, fs::perms::group_write, fs::perm_options::add);
                               },
                               false},
                    ChangeCase{"TouchedWithoutChange",
                               [](const fs::path& file) {
                                   // Moves the modification time far from the one seen at load
                                   // while the bytes stay, so a new time alone must not count as a
                                   // change.
                                   SetModifiedTime(file, {1000000000, 0});
                               },
                               false},
                    ChangeCase{"SameBytesCopiedBack",
                               [](const fs::path& file) { ReplaceByRename(file, Original); }, false}),
    [](const testing::TestParamInfo<ChangeCase>& row) { return row.param.name; });

// Declines two saves, then accepts one, to show that a refusal loses nothing: the file stays as
// the other program left it and the changes wait in memory.
TEST(ConfigStoreDiskChangeTest, DeclinedSaveWritesNothingAndAsksAgainNextTime)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", Original);
    FakeDatabase database(1);
    ConfigStore store(file, database);
    const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
    anna->GetCategory(0).AddLearned(9);
    StoreTest::WriteBytes(file, Other);

    // The question captures this variable by reference, so assigning to it later changes the
    // answer without setting a new question.
    ChangedOnDiskChoice answer = ChangedOnDiskChoice::DoNotSave;
    int asked = 0;
    store.SetChangedOnDiskQuestion([&](const fs::path&) {
        ++asked;
        return answer;
    });
    EXPECT_FALSE(store.SaveProgress(*anna));
    // Adding a user saves as well, which makes this the second question. The result tells of the
    // list in memory, not of the file.
    EXPECT_TRUE(store.AddUser("Cleo")) << "the user is added in memory";
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ReadBytes(file), Other);
    EXPECT_TRUE(Backups(folder).empty());

    answer = ChangedOnDiskChoice::KeepOtherVersionAndSave;
    ASSERT_TRUE(store.SaveProgress(*anna));
    EXPECT_EQ(asked, 3);
    // The accepted save writes all that was held back: Anna's character 9, and Cleo, who is
    // checked below as the second user.
    EXPECT_TRUE(HoldsTheSavedProgress(file));
    FakeDatabase reloaded(1);
    EXPECT_EQ(ConfigStore(file, reloaded).GetUserName(1), "Cleo");
    // One copy, although three saves met the other version: the declined ones made none.
    ASSERT_EQ(Backups(folder).size(), 1u);
    EXPECT_EQ(ReadBytes(Backups(folder)[0]), Other);
}

TEST(ConfigStoreDiskChangeTest, KeepingTheOtherVersionLetsTheNextSaveGoOnAndEachVersionGetsItsOwnCopy)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", Original);
    // Mode 0640, which files don't usually get by default, so the check below can tell a copied
    // mode from a default one.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    FakeDatabase database(1);
    ConfigStore store(file, database);
    // The version is already kept when a save could ask, so a call of this question is itself the
    // failure.
    store.SetChangedOnDiskQuestion([](const fs::path&) {
        ADD_FAILURE() << "asked after the other version was kept";
        return ChangedOnDiskChoice::DoNotSave;
    });

    std::vector<fs::path> kept;
    // The appended space makes a second version that is still well-formed. Two copies made within
    // the same second would share their time stamp, so the names need something more to differ.
    for (const std::string& version : {Other, Original + " "}) {
        StoreTest::WriteBytes(file, version);
        ASSERT_TRUE(store.ChangedOnDisk());
        kept.push_back(store.KeepOtherVersion());
        // Keeping the version also makes it the known one, without anything having been saved.
        EXPECT_FALSE(store.ChangedOnDisk());
        EXPECT_EQ(ReadBytes(kept.back()), version);
        EXPECT_EQ(fs::status(kept.back()).permissions(), fs::status(file).permissions());
    }
    EXPECT_NE(kept[0], kept[1]);
    // The list is sorted and kept is in order of creation, so this also demands that a later
    // copy's name sorts after an earlier one.
    EXPECT_EQ(Backups(folder), kept);
}

// Each save replaces the file behind the link, so the store has to take note of the new file each
// time or it would ask about its own work.
TEST(ConfigStoreDiskChangeTest, SavesThroughALinkAndUserChangesAreNoChange)
{
    const TempFolder folder;
    const fs::path target = folder.Write("progress.xml", Original);
    const fs::path link = folder.Path() / "config.xml";
    fs::create_symlink("progress.xml", link);
    FakeDatabase database(1);
    ConfigStore store(link, database);
    store.SetChangedOnDiskQuestion([](const fs::path&) {
        ADD_FAILURE() << "asked about the store's own save";
        return ChangedOnDiskChoice::DoNotSave;
    });
    const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
    // Four saves in a row, with ids 10 to 13, so that each one follows a save by the same store.
    for (std::uint16_t id = 10; id < 14; ++id) {
        anna->GetCategory(0).AddLearned(id);
        ASSERT_TRUE(store.SaveProgress(*anna));
        EXPECT_FALSE(store.ChangedOnDisk());
    }
    // Adding and deleting a user save too, and must leave the store just as much in step with the
    // file.
    ASSERT_TRUE(store.AddUser("Cleo"));
    ASSERT_TRUE(store.DeleteUser("Cleo"));
    EXPECT_FALSE(store.ChangedOnDisk());

    // Written to the target directly. The link itself stays untouched, so looking at the link
    // alone would miss this.
    StoreTest::WriteBytes(target, Other);
    EXPECT_TRUE(store.ChangedOnDisk()) << "the file the link leads to changed";
}

namespace {
// Every temporary file fails to be created.
class NoTemporaryFiles final : public FileSystemCalls
{
public:
    // Follows the convention of the system call: -1 with the reason in errno. The test below
    // expects that very reason in the exception.
    int CreateTemporary(char*) const override
    {
        errno = EDQUOT;
        return -1;
    }
};
} // namespace

// The copy comes before the overwrite. If it can't be made, the save has to throw while the other
// version is still in place.
TEST(ConfigStoreDiskChangeTest, CopyThatCannotBeWrittenStopsTheSave)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", Original);
    FakeDatabase database(1);
    ConfigStore store(file, database);
    const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
    // No question is set in this test, so the save goes on to keep the copy without asking.
    StoreTest::WriteBytes(file, Other);

    // Declared before the guard that uses it, so it is destroyed after the guard has ended.
    const NoTemporaryFiles calls;
    const ScopedFileSystemCalls failing(calls);
    try {
        store.SaveProgress(*anna);
        ADD_FAILURE() << "the save went on without the copy";
    } catch (const ConfigSaveException& e) {
        EXPECT_STREQ(e.what(), "Unable to save config");
        EXPECT_EQ(e.File().parent_path(), file.parent_path());
        // The exception names the copy that failed, not config.xml, so the message can point at
        // the right file.
        EXPECT_TRUE(e.File().filename().string().starts_with("config.xml.bak-")) << e.File();
        EXPECT_EQ(e.Reason().value(), EDQUOT);
    }
    EXPECT_EQ(ReadBytes(file), Other);
    // Neither a half-made copy nor a temporary file is left beside the original.
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"config.xml"}));
}
