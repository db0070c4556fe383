// SPDX-License-Identifier: MIT
// Saves that fail at each step of replacing config.xml, injected through the file system calls or caused
// for real in a mount of the test's own: every one reports "Unable to save config" and leaves the previous
// file exactly as it was.
#include "common/AtomicFileWriter.h"
#include "common/ConfigStore.h"
#include "common/Exceptions.h"
#include "support/StoreTestSupport.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

using namespace HarunamiCommon;
using StoreTest::FakeDatabase;
using StoreTest::ReadBytes;
using StoreTest::TempFolder;

namespace fs = std::filesystem;

namespace {
constexpr const char* SaveMessage = "Unable to save config";

// Big enough that a save takes several writes of the file writer's buffer.
std::string ConfigWithProgress()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Harunami><Users currentUser=\"Anna\">"
                       "<User name=\"Anna\"><Progress categoryId=\"0\"><Learned>";
    for (int id = 0; id < 8000; ++id) {
        text += "<Character id=\"" + std::to_string(id) + "\"/>";
    }
    return text + "</Learned><Untested/></Progress></User></Users></Harunami>\n";
}

// What a failed save must leave: the old bytes and nothing beside them.
void ExpectOldFileAlone(const TempFolder& folder, const fs::path& file, const std::string& before)
{
    EXPECT_EQ(ReadBytes(file), before) << "the previous config.xml changed";
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"config.xml"})) << "a temporary file was left";
}

enum class Step
{
    CreateTemporary,
    ChangeMode,
    Write,
    Sync,
    Close,
    Rename,
};

// The system's calls, except that one step fails with an error number once the bytes written so far
// reach a count.
class FailingCalls final : public FileSystemCalls
{
public:
    FailingCalls(Step step, int error, std::size_t bytesBeforeFailing)
        : m_step(step), m_error(error), m_bytesBeforeFailing(bytesBeforeFailing)
    {}

    int CreateTemporary(char* pattern) const override
    {
        return Fails(Step::CreateTemporary) ? -1 : FileSystemCalls::CreateTemporary(pattern);
    }
    int ChangeMode(int descriptor, unsigned int mode) const override
    {
        return Fails(Step::ChangeMode) ? -1 : FileSystemCalls::ChangeMode(descriptor, mode);
    }
    long Write(int descriptor, const void* data, std::size_t size) const override
    {
        if (m_step == Step::Write && m_written + size > m_bytesBeforeFailing) {
            // A full disk takes what still fits, and fails the next call.
            const std::size_t fits = m_bytesBeforeFailing - m_written;
            if (fits == 0) {
                errno = m_error;
                return -1;
            }
            size = fits;
        }
        const long written = FileSystemCalls::Write(descriptor, data, size);
        if (written > 0) {
            m_written += static_cast<std::size_t>(written);
        }
        return written;
    }
    int Sync(int descriptor) const override
    {
        return Fails(Step::Sync) ? -1 : FileSystemCalls::Sync(descriptor);
    }
    int Close(int descriptor) const override
    {
        // A failing close has still released the descriptor.
        const int closed = FileSystemCalls::Close(descriptor);
        return Fails(Step::Close) ? -1 : closed;
    }
    int Rename(const char* from, const char* to) const override
    {
        return Fails(Step::Rename) ? -1 : FileSystemCalls::Rename(from, to);
    }

private:
    bool Fails(Step step) const
    {
        if (step != m_step) {
            return false;
        }
        errno = m_error;
        return true;
    }

    Step m_step;
    int m_error;
    std::size_t m_bytesBeforeFailing;
    mutable std::size_t m_written = 0;
};

struct InjectedCase
{
    std::string name;
    Step step;
    int error;
    std::size_t bytesBeforeFailing;
};

void PrintTo(const InjectedCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveFaultInjectedTest : public testing::TestWithParam<InjectedCase>
{};
} // namespace

TEST_P(SaveFaultInjectedTest, FailedStepReportsAndKeepsTheOldFileAndTheNextSaveWorks)
{
    const InjectedCase& c = GetParam();
    const TempFolder folder;
    const std::string before = ConfigWithProgress();
    const fs::path file = folder.Write("config.xml", before);
    FakeDatabase database(3);
    ConfigStore store(file, database);
    const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    anna->GetCategory(2).AddUntested(42);

    {
        const FailingCalls calls(c.step, c.error, c.bytesBeforeFailing);
        const ScopedFileSystemCalls failing(calls);
        try {
            store.SaveProgress(*anna);
            ADD_FAILURE() << "the save reported success";
        } catch (const ConfigSaveException& e) {
            // The design's message for the learner, and where and why for whoever offers to try again.
            EXPECT_STREQ(e.what(), SaveMessage);
            EXPECT_EQ(e.File(), fs::canonical(file));
            EXPECT_EQ(e.Reason().value(), c.error) << e.Details();
            EXPECT_NE(e.Details().find(std::error_code(c.error, std::generic_category()).message()),
                      std::string::npos);
        }
    }
    ExpectOldFileAlone(folder, file, before);

    // Nothing of the failure sticks: with the disk working again the same progress is saved.
    ASSERT_TRUE(store.SaveProgress(*anna));
    FakeDatabase reloadedDatabase(3);
    ConfigStore reloaded(file, reloadedDatabase);
    EXPECT_TRUE(reloaded.OpenUser("Anna")->GetCategory(2).IsUntested(42));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFaultInjectedTest,
    testing::Values(InjectedCase{"TemporaryFileCannotBeCreated", Step::CreateTemporary, EACCES, 0},
                    InjectedCase{"NoDescriptorsLeft", Step::CreateTemporary, EMFILE, 0},
                    InjectedCase{"NoInodesLeft", Step::CreateTemporary, ENOSPC, 0},
                    InjectedCase{"PermissionsCannotBeCopied", Step::ChangeMode, EPERM, 0},
                    InjectedCase{"FirstWriteFails", Step::Write, EIO, 0},
                    InjectedCase{"DiskFullAfterAFewBytes", Step::Write, ENOSPC, 100},
                    InjectedCase{"DiskFullPastTheFirstBuffer", Step::Write, ENOSPC, 70000},
                    InjectedCase{"QuotaExceeded", Step::Write, EDQUOT, 1000},
                    InjectedCase{"FlushFails", Step::Sync, EIO, 0},
                    InjectedCase{"CloseFails", Step::Close, EDQUOT, 0},
                    InjectedCase{"RenameFails", Step::Rename, EACCES, 0},
                    InjectedCase{"RenameAcrossDevices", Step::Rename, EXDEV, 0}),
    [](const testing::TestParamInfo<InjectedCase>& row) { return row.param.name; });

namespace {
// Interrupted on its first call, then the system's.
class InterruptedOnceCalls final : public FileSystemCalls
{
public:
    long Write(int descriptor, const void* data, std::size_t size) const override
    {
        if (!m_interrupted) {
            m_interrupted = true;
            errno = EINTR;
            return -1;
        }
        return FileSystemCalls::Write(descriptor, data, size);
    }

private:
    mutable bool m_interrupted = false;
};
} // namespace

TEST(SaveFaultTest, InterruptedWriteIsRetried)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", ConfigWithProgress());
    FakeDatabase database(1);
    ConfigStore store(file, database);
    const InterruptedOnceCalls calls;
    const ScopedFileSystemCalls interrupted(calls);
    ASSERT_TRUE(store.AddUser("Cleo"));
    FakeDatabase reloadedDatabase(1);
    EXPECT_EQ(ConfigStore(file, reloadedDatabase).GetUserName(1), "Cleo");
}

// --- The same for real, in a mount the test makes -----------------------------------------------------

namespace {
struct MountCase
{
    std::string name;
    // Mount options of the folder's tmpfs.
    std::string options;
    // Run between loading and saving: fills the disk or makes the folder read-only.
    std::function<void(const fs::path& folder)> breakFolder;
    // The reason the save gives.
    int error;
};

void PrintTo(const MountCase& c, std::ostream* out)
{
    *out << c.name;
}

void FillTheDisk(const fs::path& folder)
{
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        filler.flush();
    }
}

void RemountReadOnly(const fs::path& folder)
{
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        throw std::runtime_error("cannot remount read-only");
    }
}

class SaveFaultMountTest : public testing::TestWithParam<MountCase>
{};
} // namespace

// In a child with a mount namespace of its own, so the mount goes away with it; skipped where the test may
// not mount (no root, or a sandbox that forbids it).
TEST_P(SaveFaultMountTest, FailedSaveReportsAndKeepsTheOldFile)
{
    const MountCase& c = GetParam();
    const TempFolder outer;
    const fs::path folder = outer.Path() / "mounted";
    fs::create_directory(folder);
    const std::string before = ConfigWithProgress();

    const std::optional<std::string> outcome = StoreTest::RunInChild(
        [&]() -> std::string {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", folder.c_str(), "tmpfs", 0, c.options.c_str()) != 0) {
                return "skip";
            }
            const fs::path file = folder / "config.xml";
            std::ofstream(file, std::ios::binary) << before;
            FakeDatabase database(3);
            ConfigStore store(file, database);
            const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
            anna->GetCategory(1).AddLearned(7);
            c.breakFolder(folder);
            std::string result;
            try {
                store.SaveProgress(*anna);
                result = "saved";
            } catch (const ConfigSaveException& e) {
                result = std::string(e.what()) + "|" + std::to_string(e.Reason().value());
            }
            result += ReadBytes(file) == before ? "|same" : "|changed";
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name != "config.xml" && name != "filler") {
                    result += "|left " + name;
                }
            }
            return result;
        },
        StoreTest::Rights::Own);
    ASSERT_TRUE(outcome.has_value());
    if (*outcome == "skip") {
        GTEST_SKIP() << "cannot mount a file system here";
    }
    EXPECT_EQ(*outcome, std::string(SaveMessage) + "|" + std::to_string(c.error) + "|same");
}

INSTANTIATE_TEST_SUITE_P(Causes, SaveFaultMountTest,
                         testing::Values(MountCase{"DiskFull", "size=256k", FillTheDisk, ENOSPC},
                                         MountCase{"FolderBecameReadOnly", "size=1m", RemountReadOnly,
                                                   EROFS}),
                         [](const testing::TestParamInfo<MountCase>& row) { return row.param.name; });

// --- What a window offering other ways out uses ----------------------------------------------------------

TEST(SaveFaultTest, CopyElsewhereKeepsWhatAFailedSaveCouldNotWrite)
{
    const TempFolder folder;
    const std::string before = ConfigWithProgress();
    const fs::path file = folder.Write("config.xml", before);
    FakeDatabase database(3);
    ConfigStore store(file, database);
    const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
    anna->GetCategory(2).AddUntested(42);
    {
        const FailingCalls calls(Step::Rename, EACCES, 0);
        const ScopedFileSystemCalls failing(calls);
        EXPECT_THROW(store.SaveProgress(*anna), ConfigSaveException);
    }

    const TempFolder elsewhere;
    const fs::path copy = elsewhere.Path() / "progress copy.xml";
    store.SaveCopyTo(*anna, copy);
    EXPECT_EQ(ReadBytes(file), before) << "config.xml stays as it was";
    FakeDatabase copyDatabase(3);
    EXPECT_TRUE(ConfigStore(copy, copyDatabase).OpenUser("Anna")->GetCategory(2).IsUntested(42));

    const fs::path nowhere = elsewhere.Path() / "absent" / "copy.xml";
    try {
        store.SaveCopyTo(*anna, nowhere);
        ADD_FAILURE() << "a copy into a missing folder reported success";
    } catch (const ConfigSaveException& e) {
        EXPECT_EQ(e.File(), nowhere);
        EXPECT_EQ(e.Reason().value(), ENOENT);
    }

    // The copy is not taken for a change of config.xml: the next save goes through without a question.
    store.SetChangedOnDiskQuestion([](const fs::path&) {
        ADD_FAILURE() << "asked after a copy elsewhere";
        return ChangedOnDiskChoice::DoNotSave;
    });
    ASSERT_TRUE(store.SaveProgress(*anna));
    FakeDatabase reloaded(3);
    EXPECT_TRUE(ConfigStore(file, reloaded).OpenUser("Anna")->GetCategory(2).IsUntested(42));
}

TEST(SaveFaultTest, CheckCanSaveGivesTheReasonASaveWouldFailAndLeavesNothing)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", ConfigWithProgress());
    FakeDatabase database(1);
    const ConfigStore store(file, database);
    EXPECT_FALSE(store.CheckCanSave());
    {
        const FailingCalls calls(Step::CreateTemporary, ENOSPC, 0);
        const ScopedFileSystemCalls failing(calls);
        EXPECT_EQ(store.CheckCanSave().value(), ENOSPC);
    }
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"config.xml"}));
}
