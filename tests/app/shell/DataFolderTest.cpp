// SPDX-License-Identifier: MIT
#include "app/shell/DataFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace Harunami;
namespace fs = std::filesystem;

namespace {
// Reads the bytes without newline translation. A file that cannot be opened gives an empty string,
// not an error.
std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Makes missing parent folders and replaces earlier contents. Opening follows symbolic links, so
// writing to a linked name changes the file it points to.
void Write(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// An installed program under <root>/prefix and a learner folder <root>/home/data, removed at the end.
class DataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "harunami-data-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the root
        // is taken from the string only afterwards. A failed assertion here keeps the test body
        // from running.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        Write(Share() / "database", "shipped database");
        Write(Share() / "config.xml", "<Harunami><Users/></Harunami>");
        fs::create_directories(m_root / "prefix" / "bin");
    }
    // Links are removed as links, without following them to their targets.
    void TearDown() override { fs::remove_all(m_root); }

    fs::path Share() const { return m_root / "prefix" / "share" / "harunami"; }
    fs::path Bin() const { return m_root / "prefix" / "bin"; }
    // SetUp leaves this folder absent, so each test decides what, if anything, is there before the
    // program prepares it.
    fs::path Learner() const { return m_root / "home" / "data" / "Harunami"; }
    // Searches again on every call, so files a test has added or removed since are taken into
    // account. Both required files must exist, since the optional is dereferenced unchecked.
    InstalledData Shipped() const { return *FindInstalledData(Bin()); }

    fs::path m_root;
};

TEST_F(DataFolderTest, FindsTheDataBesideTheProgramsBinFolderOnlyWhenBothFilesAreThere)
{
    const std::optional<InstalledData> found = FindInstalledData(Bin());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->database, fs::absolute(Share() / "database").lexically_normal());
    EXPECT_EQ(found->initialConfig, fs::absolute(Share() / "config.xml").lexically_normal());

    // The config is put back before the database goes, so each file is missing on its own once.
    fs::remove(Share() / "config.xml");
    EXPECT_FALSE(FindInstalledData(Bin()).has_value());
    Write(Share() / "config.xml", "x");
    fs::remove(Share() / "database");
    EXPECT_FALSE(FindInstalledData(Bin()).has_value());
}

TEST_F(DataFolderTest, FreshFolderGetsTheDatabaseAndAWritableInitialConfig)
{
    // Copying a file usually carries its permissions along. A read-only source therefore shows
    // whether the learner's copy is made writable.
    fs::permissions(Share() / "config.xml", fs::perms::owner_read | fs::perms::group_read);
    PrepareDataFolder(Learner(), Shipped());
    EXPECT_TRUE(fs::is_symlink(Learner() / "database"));
    EXPECT_EQ(Read(Learner() / "database"), "shipped database");
    EXPECT_EQ(Read(Learner() / "config.xml"), "<Harunami><Users/></Harunami>");
    EXPECT_NE(fs::status(Learner() / "config.xml").permissions() & fs::perms::owner_write, fs::perms::none);
    // Nothing under a .new name may remain beside the finished files.
    EXPECT_FALSE(fs::exists(Learner() / "config.xml.new"));
    EXPECT_FALSE(fs::exists(Learner() / "database.new"));
}

TEST_F(DataFolderTest, DetailsAreLinkedWhenShippedAndAStaleOneGoesWhenNot)
{
    EXPECT_FALSE(Shipped().details.has_value());
    PrepareDataFolder(Learner(), Shipped());
    EXPECT_FALSE(fs::exists(fs::symlink_status(Learner() / "details.sqlite")));

    Write(Share() / "details.sqlite", "shipped details");
    ASSERT_TRUE(Shipped().details.has_value());
    EXPECT_EQ(*Shipped().details, fs::absolute(Share() / "details.sqlite").lexically_normal());
    PrepareDataFolder(Learner(), Shipped());
    EXPECT_TRUE(fs::is_symlink(Learner() / "details.sqlite"));
    EXPECT_EQ(Read(Learner() / "details.sqlite"), "shipped details");

    // An installation without details leaves no link to another one's.
    fs::remove(Share() / "details.sqlite");
    PrepareDataFolder(Learner(), Shipped());
    // The shipped file is gone, so a link left behind would dangle, and a plain exists() follows
    // links and would call it absent. symlink_status looks at the link itself.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Learner() / "details.sqlite")));
    EXPECT_EQ(Read(Learner() / "database"), "shipped database");
}

TEST_F(DataFolderTest, ExistingConfigIsNeverOverwrittenEvenWhenItLooksDamaged)
{
    // One config with a user in it and one that is empty: the file's presence decides, not its
    // contents.
    for (const std::string& kept :
         {std::string("<Harunami><Users currentUser=\"Anna\"/></Harunami>"), std::string()}) {
        Write(Learner() / "config.xml", kept);
        PrepareDataFolder(Learner(), Shipped());
        EXPECT_EQ(Read(Learner() / "config.xml"), kept);
    }
}

TEST_F(DataFolderTest, StaleDatabaseIsReplacedByTheShippedOne)
{
    Write(m_root / "old" / "database", "old database");
    fs::create_directories(Learner());
    // A link to another installation's database is the first stale form; an ordinary file under
    // the same name is the second, further down.
    fs::create_symlink(m_root / "old" / "database", Learner() / "database");
    PrepareDataFolder(Learner(), Shipped());
    EXPECT_EQ(Read(Learner() / "database"), "shipped database");

    // The link must go first, or Write would follow it and overwrite the shipped database itself.
    fs::remove(Learner() / "database");
    Write(Learner() / "database", "a copy from before");
    PrepareDataFolder(Learner(), Shipped());
    EXPECT_EQ(Read(Learner() / "database"), "shipped database");
}

TEST_F(DataFolderTest, FolderThatCannotBeMadeIsAnErrorNamingIt)
{
    // An ordinary file in place of the parent folder makes creation fail for every user, root
    // included, which taking away permissions would not.
    Write(m_root / "home" / "data", "a file where the folder should be");
    try {
        PrepareDataFolder(Learner(), Shipped());
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(Learner().string()), std::string::npos) << error.what();
    }
    EXPECT_EQ(Read(m_root / "home" / "data"), "a file where the folder should be");
}

TEST_F(DataFolderTest, InstalledProgramRunsInThePreparedLearnerFolderAndABuiltOneStaysWhereItStarted)
{
    // The working directory and the environment belong to the whole process, so both are
    // remembered here and put back for the tests that follow.
    const fs::path started = fs::current_path();
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Copied into a string, because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    const std::optional<std::string> savedDataHome =
        dataHome ? std::optional<std::string>(dataHome) : std::nullopt;
    setenv("XDG_DATA_HOME", (m_root / "home" / "data").c_str(), 1);

    // No value means no failure. Without installed data beside it the program stays where it
    // started, and no learner folder is made.
    EXPECT_EQ(EnterLearnerDataFolder(m_root / "build" / "app"), std::nullopt);
    EXPECT_EQ(fs::current_path(), started);
    EXPECT_FALSE(fs::exists(Learner()));

    EXPECT_EQ(EnterLearnerDataFolder(Bin()), std::nullopt);
    // The current path comes back with links resolved, so the expected one is resolved too, in
    // case the temporary folder is reached through a link.
    EXPECT_EQ(fs::current_path(), fs::canonical(Learner()));
    EXPECT_EQ(Read("database"), "shipped database");
    EXPECT_EQ(Read("config.xml"), "<Harunami><Users/></Harunami>");

    // Step out before deleting, since the learner folder is the current directory at this point.
    fs::current_path(started);
    fs::remove_all(Learner());
    Write(Learner(), "a file where the folder should be");
    const std::optional<std::string> failure = EnterLearnerDataFolder(Bin());
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find(Learner().string()), std::string::npos) << *failure;
    // A failed preparation must leave the working directory as it was.
    EXPECT_EQ(fs::current_path(), started);

    if (savedDataHome) {
        setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

// The name also becomes the suffix of the generated test's name, so it has to be unique and made
// of letters, digits or underscores.
struct LearnerFolderCase
{
    const char* name;
    const char* dataHome; // null: unset
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the row type's namespace.
// Without it a failure would print the row as raw bytes.
void PrintTo(const LearnerFolderCase& row, std::ostream* out)
{
    *out << row.name;
}

// Remembers both variables before each case and restores them in TearDown, which also runs after a
// failed check, so one row's settings do not leak into the next.
class LearnerFolderTest : public ::testing::TestWithParam<LearnerFolderCase>
{
protected:
    void SetUp() override
    {
        if (const char* home = std::getenv("HOME")) {
            m_home = home;
        }
        if (const char* data = std::getenv("XDG_DATA_HOME")) {
            m_dataHome = data;
        }
    }
    void TearDown() override
    {
        Restore("HOME", m_home);
        Restore("XDG_DATA_HOME", m_dataHome);
    }
    // No value means the variable was unset, which is not the same as set to an empty text, so it
    // is removed again.
    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> m_home;
    std::optional<std::string> m_dataHome;
};

TEST_P(LearnerFolderTest, FollowsTheDesktopsDataFolder)
{
    // A fixed home makes the fallback paths predictable. Only the resulting path is compared, so
    // the folder need not exist.
    setenv("HOME", "/home/learner", 1);
    if (GetParam().dataHome != nullptr) {
        setenv("XDG_DATA_HOME", GetParam().dataHome, 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(LearnerDataFolder(), fs::path(GetParam().expected));
}

// "/data/xdg" is used as given and gets "/Harunami" appended. The relative "xdg" is treated like
// an unset variable, and the path falls back to .local/share under HOME.
INSTANTIATE_TEST_SUITE_P(
    Cases, LearnerFolderTest,
    ::testing::Values(LearnerFolderCase{"Unset", nullptr, "/home/learner/.local/share/Harunami"},
                      LearnerFolderCase{"Absolute", "/data/xdg", "/data/xdg/Harunami"},
                      LearnerFolderCase{"RelativeIsIgnored", "xdg", "/home/learner/.local/share/Harunami"}),
    [](const ::testing::TestParamInfo<LearnerFolderCase>& row) { return std::string(row.param.name); });
} // namespace
