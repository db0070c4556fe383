// SPDX-License-Identifier: MIT
#include "support/StoreTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace StoreTest {

namespace fs = std::filesystem;

// Gives store tests a temporary folder, byte-exact file access, progress lists as plain vectors,
// and a way to run a step in a forked child. The child sends its result back through a pipe and
// reports by its exit status whether it got that far, which keeps changes to rights or limits out
// of the test process.
TempFolder::TempFolder()
{
    // mkdtemp replaces the six X characters in place, so the same string holds the real path
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "harunami-store-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_path = pattern;
    // mkdtemp makes the folder for its owner alone; an unprivileged child could not enter it
    // without these bits.
    fs::permissions(m_path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}

TempFolder::~TempFolder()
{
    // The calls below report through this code instead of throwing, since an exception leaving a
    // destructor would end the process.
    std::error_code error;
    // A test may have taken the write permission away; give it back so the folder can go.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(m_path, error);
}

fs::path TempFolder::Write(const std::string& name, const std::string& bytes) const
{
    const fs::path file = m_path / name;
    WriteBytes(file, bytes);
    return file;
}

std::vector<std::string> TempFolder::List() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_path)) {
        names.push_back(entry.path().filename().string());
    }
    // The directory iterator gives no particular order, so sorting makes lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint16_t> LearnedOf(const HarunamiCommon::CategoryProgress& category)
{
    std::vector<std::uint16_t> ids;
    for (std::uint16_t i = 0; i < category.GetLearnedCount(); ++i) {
        ids.push_back(category.GetLearned(i));
    }
    return ids;
}

std::vector<std::uint16_t> UntestedOf(const HarunamiCommon::CategoryProgress& category)
{
    std::vector<std::uint16_t> ids;
    for (std::uint16_t i = 0; i < category.GetUntestedCount(); ++i) {
        ids.push_back(category.GetUntested(i));
    }
    return ids;
}

std::string ReadBytes(const fs::path& file)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing here brings out a failed write, such as on a full disk, while it can still be
    // thrown; the stream's destructor would swallow it.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::optional<std::string> RunInChild(const std::function<std::string()>& step, Rights rights)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        throw std::runtime_error("cannot create a pipe");
    }
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("cannot fork");
    }
    if (child == 0) {
        ::close(channel[0]);
        // The groups are dropped before the user, because a process that has given up root may no
        // longer change them. A test not run as root skips this and keeps its own user.
        constexpr uid_t Nobody = 65534;
        // No destructors and no exit handlers in the child: the parent owns the test's resources.
        if (rights == Rights::Unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
            ::_exit(2);
        }
        std::string result;
        try {
            result = step();
        } catch (const std::exception& e) {
            // An exception must not unwind into the copy of the test runner that the fork made, so
            // its text becomes the result.
            result = std::string("unexpected exception: ") + e.what();
        }
        const char* data = result.data();
        std::size_t left = result.size();
        // A write to a pipe may take only part of the data, so the loop goes on from where it
        // stopped.
        while (left > 0) {
            const ssize_t written = ::write(channel[1], data, left);
            if (written <= 0) {
                ::_exit(3);
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    ssize_t got = 0;
    // Read to the end before waiting: a child with more output than the pipe holds would block in
    // write while the parent blocked in waitpid. The end is seen only because the parent has
    // closed its own writing end.
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        result.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Status 2 is the child's sign that it could not give up its rights, which lets the caller
    // skip the test.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
        return std::nullopt;
    }
    // Covers a child ended by a signal as well as one that could not send its whole result, so a
    // partial result is not returned.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the child step did not finish");
    }
    return result;
}

} // namespace StoreTest
