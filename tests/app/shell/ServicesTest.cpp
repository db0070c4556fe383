// SPDX-License-Identifier: MIT
#include "app/shell/Services.h"

#include "common/DatabaseWriter.h"
#include "common/Exceptions.h"
#include "support/FakeDatabase.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>

using namespace Harunami;
using HarunamiCommon::ConfigException;
using HarunamiCommon::DatabaseLoadException;

namespace {
// Checks that the process-wide database and store are created on the first request, kept, tried
// again after a failure and released in a fixed order. The services outlive a single test, so the
// fixture releases them and restores the default factories before and after each one. Fakes report
// their destruction through Log, which writes to the running test's own list by way of this
// pointer. One table of function pointers runs the same retry checks on both services, and a
// derived fixture tries the default factories on real files.
std::vector<std::string>* g_log = nullptr;

// Without a current log the line is dropped, so a fake that is destroyed outside a test writes
// nowhere.
void Log(const std::string& line)
{
    if (g_log != nullptr) {
        g_log->push_back(line);
    }
}

// A database of two categories that says when it goes.
std::unique_ptr<HarunamiTest::FakeDatabase> FakeDatabase()
{
    auto database = std::make_unique<HarunamiTest::FakeDatabase>(2);
    // Captures nothing, so it can run at any later time, long after this function has returned.
    database->onDestroyed = [] { Log("database destroyed"); };
    return database;
}

// Only its address and its destruction matter to the tests. The other methods give empty answers
// to satisfy the interface.
class FakeStore final : public HarunamiCommon::IConfigStore
{
public:
    ~FakeStore() override { Log("store destroyed"); }
    std::unique_ptr<HarunamiCommon::UserProgress> OpenUser(std::string_view) override { return nullptr; }
    bool AddUser(std::string_view) override { return false; }
    bool DeleteUser(std::string_view) override { return false; }
    bool SaveProgress(HarunamiCommon::UserProgress&) override { return false; }
    std::uint16_t GetUserCount() const override { return 0; }
    std::string GetUserName(std::uint16_t) const override { return {}; }
    std::string GetCurrentUser() const override { return {}; }
};

// Every test starts and ends with no services and the default factories.
class ServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log = &m_log;
        ReleaseServices();
        // An empty factory stands for the default one, so a test can replace one service and leave
        // the other alone.
        SetServiceFactories({}, {});
    }
    void TearDown() override
    {
        // Released while the log is still set, since the fakes report their destruction here. The
        // pointer is cleared last because m_log goes away with the fixture.
        ReleaseServices();
        SetServiceFactories({}, {});
        g_log = nullptr;
    }
    std::vector<std::string> m_log;
};

// Each of the two services, created through a factory that fails as often as asked before it succeeds.
struct ServiceCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Installs a factory that throws failures times, then builds a fake; counts its calls.
    void (*install)(int failures, int* calls);
    // Asks for the service and returns its address.
    const void* (*get)();
    // Whether get throws the service's own failure type.
    bool (*throwsItsFailure)();
};

// GoogleTest finds this by its name and prints the row's name in messages instead of the raw bytes
// of the struct.
void PrintTo(const ServiceCase& row, std::ostream* out)
{
    *out << row.name;
}

// The lambdas of a row capture nothing, which is what lets them convert to plain function
// pointers.
const ServiceCase Cases[] = {
    {"Database",
     [](int failures, int* calls) {
         // The factory runs after install has returned, so it copies the limit and the pointer.
         // The counter itself belongs to the test and must live as long as the factory is used.
         SetServiceFactories(
             [=]() -> std::unique_ptr<HarunamiCommon::IDatabase> {
                 // Counts the call and compares the count before it. With failures = 2, the calls
                 // see 0 and 1 and throw; the third sees 2 and builds, leaving the counter at 3.
                 if ((*calls)++ < failures) {
                     throw DatabaseLoadException("Unable to open database");
                 }
                 return FakeDatabase();
             },
             {});
     },
     [] { return static_cast<const void*>(&GetDatabase()); },
     [] {
         // Only the service's own type is caught. Another exception escapes and fails the test,
         // and a call that succeeds gives false.
         try {
             GetDatabase();
         } catch (const DatabaseLoadException& e) {
             return std::string(e.what()) == "Unable to open database";
         }
         return false;
     }},
    {"Store",
     [](int failures, int* calls) {
         SetServiceFactories({}, [=]() -> std::unique_ptr<HarunamiCommon::IConfigStore> {
             if ((*calls)++ < failures) {
                 throw ConfigException("Unable to load config");
             }
             return std::make_unique<FakeStore>();
         });
     },
     [] { return static_cast<const void*>(&GetStore()); },
     [] {
         try {
             GetStore();
         } catch (const ConfigException& e) {
             return std::string(e.what()) == "Unable to load config";
         }
         return false;
     }},
};

class ServiceRetryTest : public ServicesTest, public ::testing::WithParamInterface<ServiceCase>
{};

TEST_P(ServiceRetryTest, FailedCreationLeavesNothingAndTheNextCallTriesAgain)
{
    int calls = 0;
    GetParam().install(2, &calls);
    EXPECT_TRUE(GetParam().throwsItsFailure());
    EXPECT_TRUE(GetParam().throwsItsFailure());
    EXPECT_EQ(calls, 2);
    const void* first = GetParam().get();
    // Two failures and one success. A failure that was remembered would have left the count at 2.
    EXPECT_EQ(calls, 3);
    // Once created, it is the one object of the process.
    EXPECT_EQ(GetParam().get(), first);
    EXPECT_EQ(calls, 3);
}

TEST_P(ServiceRetryTest, ReleasedServiceIsCreatedAnewOnTheNextCall)
{
    int calls = 0;
    GetParam().install(0, &calls);
    GetParam().get();
    ReleaseServices();
    GetParam().get();
    // The count proves the new creation. Addresses would not, because the second object may get
    // the memory of the first.
    EXPECT_EQ(calls, 2);
}

INSTANTIATE_TEST_SUITE_P(BothServices, ServiceRetryTest, ::testing::ValuesIn(Cases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ServicesTest, ReleaseDestroysTheDatabaseThenTheStore)
{
    SetServiceFactories([] { return FakeDatabase(); }, [] { return std::make_unique<FakeStore>(); });
    GetStore();
    GetDatabase();
    ReleaseServices();
    EXPECT_EQ(m_log, (std::vector<std::string>{"database destroyed", "store destroyed"}));
    // Nothing is left to destroy, so a second release must add no line to the log.
    ReleaseServices();
    EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(ServicesTest, FactoryThatReturnsNothingIsAnErrorNotAService)
{
    // The return type is spelled out so that the null pointer has the type the factory must
    // return. GetDatabase returns a reference, so it has to throw here.
    SetServiceFactories([] { return std::unique_ptr<HarunamiCommon::IDatabase>(); }, {});
    EXPECT_THROW(GetDatabase(), std::logic_error);
}

// The default services, on real files in a folder that the test makes the working directory.
class DefaultServicesTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The working directory belongs to the whole process, so it is remembered and restored for
        // later tests.
        m_previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "harunami-services-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs the string's own
        // writable buffer.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        std::filesystem::current_path(m_folder);
    }
    void TearDown() override
    {
        // Services go first, while their folder still exists. Then the process leaves the folder,
        // and only then is it deleted.
        ServicesTest::TearDown();
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
    }
    // Writes categories "Grade 1", "Grade 2" and so on, without characters, to the relative path
    // "database", so the working directory must be set already.
    static void WriteDatabase(int categories)
    {
        HarunamiCommon::DatabaseWriter writer;
        for (int i = 0; i < categories; ++i) {
            writer.AddCategory("Grade " + std::to_string(i + 1), {});
        }
        writer.WriteFile("database");
    }
    static void WriteConfig()
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // when the function returns.
        std::ofstream("config.xml") << "<Harunami><Users currentUser=\"Anna\"><User name=\"Anna\"/>"
                                       "<User name=\"Bert\"/></Users></Harunami>";
    }

    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

TEST_F(DefaultServicesTest, MissingDatabaseFileIsReportedAndTheNextCallOpensItOnceItIsThere)
{
    try {
        GetDatabase();
        // FAIL returns from the test rather than throwing, so the handler below does not swallow
        // it.
        FAIL() << "no database file, yet it opened";
    } catch (const DatabaseLoadException& e) {
        EXPECT_STREQ(e.what(), "Unable to open database");
    }
    WriteDatabase(3);
    // The same process succeeds once the file exists, which shows that the earlier failure was not
    // kept.
    EXPECT_EQ(GetDatabase().CategoryCount(), 3);
}

TEST_F(DefaultServicesTest, StoreReadsConfigXmlOfTheWorkingDirectoryWithTheProcessDatabase)
{
    WriteDatabase(2);
    // The database is there, so it is the missing config.xml that fails. The call after
    // WriteConfig starts afresh.
    EXPECT_THROW(GetStore(), ConfigException);
    WriteConfig();
    HarunamiCommon::IConfigStore& store = GetStore();
    EXPECT_EQ(store.GetUserCount(), 2);
    EXPECT_EQ(store.GetCurrentUser(), "Anna");
}
} // namespace
