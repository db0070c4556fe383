// SPDX-License-Identifier: MIT
#include "app/shell/CrashReport.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs copies of a failing program as child processes and judges the crash handling from outside,
// by how the process ended, what arrived on standard error and which dump files lie beside the
// program. InstallVictim puts the copy into a TempFolder, RunProgram starts it with a chosen
// answer to the crash question, and the small helpers below take its Outcome and the dump apart.
// The last tests call DumpFileName, WriteCrashDump and DumpContent directly in the test process,
// with a fixed time, so that names and contents can be compared exactly.
extern char** environ;

namespace fs = std::filesystem;
using namespace Harunami;

namespace {

// A folder of its own for each test, removed afterwards.
class TempFolder
{
public:
    // mkdtemp writes the chosen name over the X characters, so it needs a string it may change. If
    // it fails, the path stays empty.
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "harunami-crash-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
    }
    ~TempFolder()
    {
        // The overload with an error code does not throw for file errors, which matters in a
        // destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // Two objects with the same path would remove the folder while one of them still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// A process ends either by a signal or by an exit code. The field that does not apply keeps a
// neutral value: signal 0 or exitCode -1.
struct Outcome
{
    bool signalled = false;
    int signal = 0;
    int exitCode = -1;
    std::string errors; // standard error of the program and of its crash reporter
};

// Runs program with arguments; answer sets the crash question's answer, none leaves it unset.
Outcome RunProgram(const fs::path& program, const std::vector<std::string>& arguments, const char* answer)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // Drops an answer that the test run itself may have inherited, so only the parameter
        // counts. Including the equals sign keeps variables whose names merely begin the same way.
        if (!std::string_view(*variable).starts_with(std::string(CrashAnswerVariable) + "=")) {
            environment.emplace_back(*variable);
        }
    }
    if (answer != nullptr) {
        environment.push_back(std::string(CrashAnswerVariable) + "=" + answer);
    }
    // The pointers are collected in a second pass, since a growing vector may move its strings and
    // leave earlier pointers dangling. After this, environment must not change until the program
    // has started.
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    // posix_spawn finds the end of both lists by a null pointer.
    envp.push_back(nullptr);
    std::vector<std::string> args{program.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : args) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    Outcome outcome;
    int errors[2];
    if (pipe(errors) != 0) {
        ADD_FAILURE() << "no pipe";
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard error becomes the pipe, and processes it starts can inherit it, so the
    // reporter's words arrive here too.
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its own writing end, or the pipe would never report its end and
    // the loop below would run until the deadline.
    close(errors[1]);
    if (spawned != 0) {
        close(errors[0]);
        ADD_FAILURE() << "cannot start " << program;
        return outcome;
    }
    // Read until the program and its reporter are gone, but never hang the test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buffer[4096];
    for (;;) {
        // Waits at most 200 ms at a time, so the deadline is also checked while the program is
        // silent.
        pollfd readable{errors[0], POLLIN, 0};
        if (poll(&readable, 1, 200) > 0) {
            const ssize_t got = read(errors[0], buffer, sizeof(buffer));
            // Zero means that the last writing end is closed, so no process is left that could
            // still write.
            if (got <= 0) {
                break;
            }
            outcome.errors.append(buffer, static_cast<std::size_t>(got));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            ADD_FAILURE() << "the program did not end; it said: " << outcome.errors;
            break;
        }
    }
    close(errors[0]);
    int status = 0;
    // Also runs after the kill above, so the child does not remain as a zombie.
    waitpid(child, &status, 0);
    outcome.signalled = WIFSIGNALED(status);
    outcome.signal = outcome.signalled ? WTERMSIG(status) : 0;
    // WEXITSTATUS has a meaning only for a process that exited by itself, hence the check first.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// A copy of the failing program in folder: the dump goes next to the program.
fs::path InstallVictim(const fs::path& folder)
{
    fs::create_directories(folder);
    const fs::path program = folder / "harunami-victim";
    // HARUNAMI_CRASH_VICTIM comes from outside this source as the path of the built program.
    fs::copy_file(HARUNAMI_CRASH_VICTIM, program, fs::copy_options::overwrite_existing);
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

// Matches the whole file name, so temporary or differently named files do not count. The order of
// the entries is unspecified, which is why callers check for exactly one before they use the
// front.
std::vector<fs::path> DumpsIn(const fs::path& folder)
{
    static const std::regex name(R"(Harunami-\d{8}-\d{6}\.dmp)");
    std::vector<fs::path> dumps;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (std::regex_match(entry.path().filename().string(), name)) {
            dumps.push_back(entry.path());
        }
    }
    return dumps;
}

// A file that cannot be opened gives an empty text, which then fails the caller's search.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Collects the numbers after "failing thread" in the order in which they were printed, so a run
// with two failing threads gives two entries.
std::vector<std::string> FailingThreads(const std::string& errors)
{
    std::vector<std::string> tids;
    static const std::regex line(R"(failing thread (\d+))");
    for (auto it = std::sregex_iterator(errors.begin(), errors.end(), line); it != std::sregex_iterator();
         ++it) {
        tids.push_back((*it)[1]);
    }
    return tids;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Goes on one character after each hit, so overlapping hits count too: "aa" is found twice in
    // "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The fields have fixed widths and run from year to second, so comparing two of these names as
// text also compares their times.
std::string LocalStamp(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof(text), "Harunami-%Y%m%d-%H%M%S.dmp", &local);
    return text;
}

// The doubled backslash stands for a backslash and an n in the output, not for a line break. Only
// the beginning of the question is compared.
const std::string Question =
    std::string("[") + CrashTexts::QuestionTitle + "] Oops...\\nFatal error in Harunami.";
const std::string Written = std::string("[") + CrashTexts::WrittenTitle + "] " + CrashTexts::Written;
const std::string Failed = std::string("[") + CrashTexts::FailedTitle + "] " + CrashTexts::Failed;

// One way to fail: how is the argument that makes the program fail, and signal is what has to end
// the process.
struct CrashCase
{
    const char* name;
    const char* how;
    int signal;
    std::vector<std::string> noted; // what the dump must say about the failure
};

// GoogleTest finds this by argument type and prints the row's name in its messages instead of raw
// bytes.
void PrintTo(const CrashCase& row, std::ostream* out)
{
    *out << row.name;
}

class CrashHandlerTest : public testing::TestWithParam<CrashCase>
{};

TEST_P(CrashHandlerTest, YesWritesTheNamedDumpOfTheFailingThread)
{
    const CrashCase& crash = GetParam();
    const TempFolder folder;
    const fs::path program = InstallVictim(folder.Path());
    // The times before and after the run bracket the dump's name. With 15:08:35 and 15:08:37, a
    // dump named for 15:08:36 passes.
    const std::time_t before = std::time(nullptr);
    const Outcome outcome = RunProgram(program, {crash.how}, "yes");
    const std::time_t after = std::time(nullptr);

    // The process still ends by its failure.
    EXPECT_TRUE(outcome.signalled) << outcome.errors;
    EXPECT_EQ(outcome.signal, crash.signal) << outcome.errors;
    // The program must not carry on past its failure once the report is done.
    EXPECT_EQ(outcome.errors.find("still alive"), std::string::npos);
    EXPECT_NE(outcome.errors.find(Question), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find(Written), std::string::npos) << outcome.errors;

    const auto dumps = DumpsIn(folder.Path());
    ASSERT_EQ(dumps.size(), 1u) << outcome.errors;
    const std::string name = dumps.front().filename().string();
    EXPECT_GE(name, LocalStamp(before));
    EXPECT_LE(name, LocalStamp(after));

    const std::string dump = ReadFile(dumps.front());
    for (const std::string& noted : crash.noted) {
        EXPECT_NE(dump.find(noted), std::string::npos) << noted << " missing in\n" << dump;
    }
    // Ties the two sources together: if standard error names thread 4711, the dump must give 4711
    // as its thread and mark the same number as failed in the thread list.
    const auto tids = FailingThreads(outcome.errors);
    ASSERT_EQ(tids.size(), 1u) << outcome.errors;
    EXPECT_NE(dump.find("Thread: " + tids.front() + " \"crasher\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("  " + tids.front() + " \"crasher\" (failed)"), std::string::npos) << dump;
#if defined(__x86_64__)
    // The instruction pointer has to come first among the registers, and its name depends on the
    // processor.
    EXPECT_NE(dump.find("Registers:\n  rip 0x"), std::string::npos) << dump;
#elif defined(__aarch64__)
    EXPECT_NE(dump.find("Registers:\n  pc 0x"), std::string::npos) << dump;
#endif
    const std::size_t backtrace = dump.find("Backtrace:\n");
    ASSERT_NE(backtrace, std::string::npos) << dump;
    // The search starts at the backtrace, so the function's name elsewhere in the dump does not
    // count.
    EXPECT_NE(dump.find("CrashOnPurpose", backtrace), std::string::npos) << dump;
    EXPECT_NE(dump.find("Modules:\n"), std::string::npos);
    EXPECT_NE(dump.find("Program: " + program.string()), std::string::npos);
}

// The uncaught exception expects SIGABRT, because std::terminate ends in abort; its row therefore
// also asks for the exception's type and text. The function at the end names the tests after their
// rows, and these names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    FatalFailures, CrashHandlerTest,
    testing::Values(CrashCase{"AccessFault", "segv", SIGSEGV, {"Signal: 11 (SIGSEGV)", "access not allowed"}},
                    CrashCase{"BusError", "bus", SIGBUS, {"(SIGBUS)", "no such physical address"}},
                    CrashCase{"DivisionByZero", "fpe", SIGFPE, {"(SIGFPE)", "integer division by zero"}},
                    CrashCase{"IllegalInstruction", "ill", SIGILL, {"(SIGILL)"}},
                    CrashCase{"Abort", "abort", SIGABRT, {"(SIGABRT)", "sent by a process"}},
                    CrashCase{"UncaughtException",
                              "exception",
                              SIGABRT,
                              {"Exception: std::runtime_error\n", "What: boom on purpose\n"}}),
    [](const testing::TestParamInfo<CrashCase>& row) { return std::string(row.param.name); });

// The question is still asked and the process still dies by its signal, but neither the success
// nor the failure message may follow.
TEST(CrashReportTest, NoWritesNothing)
{
    const TempFolder folder;
    const Outcome outcome = RunProgram(InstallVictim(folder.Path()), {"segv"}, "no");
    EXPECT_TRUE(outcome.signalled);
    EXPECT_EQ(outcome.signal, SIGSEGV);
    EXPECT_NE(outcome.errors.find(Question), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.errors.find(Written), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.errors.find(Failed), std::string::npos) << outcome.errors;
    EXPECT_TRUE(DumpsIn(folder.Path()).empty());
}

// Both threads announce their failure, yet there is one question and one dump with one signal.
// Which thread gets reported is left open, since either may come first.
TEST(CrashReportTest, TwoThreadsFailingAtOnceMakeOneReport)
{
    const TempFolder folder;
    const Outcome outcome = RunProgram(InstallVictim(folder.Path()), {"two"}, "yes");
    EXPECT_TRUE(outcome.signalled);
    EXPECT_EQ(outcome.signal, SIGSEGV);
    const auto tids = FailingThreads(outcome.errors);
    ASSERT_EQ(tids.size(), 2u) << outcome.errors;
    EXPECT_EQ(Count(outcome.errors, Question), 1u) << outcome.errors;
    const auto dumps = DumpsIn(folder.Path());
    ASSERT_EQ(dumps.size(), 1u);
    const std::string dump = ReadFile(dumps.front());
    EXPECT_TRUE(dump.find("Thread: " + tids[0]) != std::string::npos ||
                dump.find("Thread: " + tids[1]) != std::string::npos)
        << dump;
    EXPECT_EQ(Count(dump, "Signal: "), 1u);
}

TEST(CrashReportTest, ANameThatDoesNotFitIsReportedAsAFailure)
{
    const TempFolder folder;
    // The folder alone leaves no room for "Harunami-YYYYMMDD-HHMMSS.dmp" in 259 bytes.
    fs::path deep = folder.Path();
    // Each round adds 61 bytes, a slash and 60 letters, so single names stay short while the whole
    // path grows. From 240 bytes on, a slash and the 28 bytes of the dump's name make at least
    // 269.
    while (deep.string().size() < 240) {
        deep /= std::string(60, 'd');
    }
    const Outcome outcome = RunProgram(InstallVictim(deep), {"segv"}, "yes");
    EXPECT_TRUE(outcome.signalled);
    EXPECT_EQ(outcome.signal, SIGSEGV);
    EXPECT_NE(outcome.errors.find(Failed), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.errors.find(Written), std::string::npos) << outcome.errors;
    EXPECT_TRUE(DumpsIn(deep).empty());
}

// Started with CrashReportArgument, the program acts as the reporter. Too few arguments and
// arguments that are not numbers both end it with exit code 2 and without a dump.
TEST(CrashReportTest, ReporterRejectsBadArguments)
{
    const TempFolder folder;
    const fs::path program = InstallVictim(folder.Path());
    const Outcome missing = RunProgram(program, {CrashReportArgument, "5"}, "yes");
    EXPECT_EQ(missing.exitCode, 2);
    // The number of arguments differs from the call above, so here it is the word "five" that
    // leads to the message.
    const Outcome notNumbers = RunProgram(program, {CrashReportArgument, "five", "1", "1"}, "yes");
    EXPECT_EQ(notNumbers.exitCode, 2);
    EXPECT_NE(notNumbers.errors.find("must be numbers"), std::string::npos);
    EXPECT_TRUE(DumpsIn(folder.Path()).empty());
}

// std::tm counts years from 1900 and months from 0, so January 2026 is stored as 126 and 0.
std::tm Moment(int year, int month, int day, int hour, int minute, int second)
{
    std::tm moment{};
    moment.tm_year = year - 1900;
    moment.tm_mon = month - 1;
    moment.tm_mday = day;
    moment.tm_hour = hour;
    moment.tm_min = minute;
    moment.tm_sec = second;
    return moment;
}

// An expected value of nullopt means that no name fits into the allowed length.
struct NameCase
{
    const char* name;
    std::string programPath;
    std::optional<std::string> expected;
};

void PrintTo(const NameCase& row, std::ostream* out)
{
    *out << row.name;
}

class DumpFileNameTest : public testing::TestWithParam<NameCase>
{};

TEST_P(DumpFileNameTest, FollowsTheProgramFolderAndTheLocalTime)
{
    // Each part of the date and time after the year has one digit, so the result also shows that
    // they are padded with zeros.
    EXPECT_EQ(DumpFileName(GetParam().programPath, Moment(2026, 1, 2, 3, 4, 5)), GetParam().expected);
}

// "Harunami-20260102-030405.dmp" is 28 bytes; with the terminating zero the folder may take 230.
const std::string Folder230 = "/" + std::string(228, 'f') + "/";

// The dump's name replaces what follows the last slash; a path without a slash is kept whole and
// the name is simply added. The longest case reaches 230 + 28 + 1 = 259 bytes, while the last
// row's folder takes 232 and gets no name.
INSTANTIATE_TEST_SUITE_P(
    Names, DumpFileNameTest,
    testing::Values(NameCase{"ProgramFolder", "/opt/harunami/bin/harunami",
                             "/opt/harunami/bin/Harunami-20260102-030405.dmp"},
                    NameCase{"UnknownProgramPath", "", "/Harunami-20260102-030405.dmp"},
                    NameCase{"PathWithoutSlash", "harunami", "harunamiHarunami-20260102-030405.dmp"},
                    NameCase{"LongestThatFits", Folder230 + "harunami",
                             Folder230 + "Harunami-20260102-030405.dmp"},
                    NameCase{"OneByteTooLong", "/x" + Folder230 + "harunami", std::nullopt}),
    [](const testing::TestParamInfo<NameCase>& row) { return std::string(row.param.name); });

TEST(WriteCrashDumpTest, ASecondDumpInTheSameSecondReplacesTheFirst)
{
    const TempFolder folder;
    const std::string program = (folder.Path() / "harunami").string();
    const std::tm moment = Moment(2026, 12, 18, 15, 8, 35);
    // The kernel's thread id, which is the number the process's thread list uses.
    const long tid = static_cast<long>(syscall(SYS_gettid));
    // Made much longer than the second dump, so that leftovers would show if the file were
    // overwritten without being emptied first.
    ASSERT_TRUE(WriteCrashDump(
        program, {getpid(), tid, "Signal: 11 (SIGSEGV)\n" + std::string(5000, 'x') + "\n"}, moment));
    ASSERT_TRUE(WriteCrashDump(program, {getpid(), tid, "Signal: 6 (SIGABRT)\n"}, moment));

    const auto dumps = DumpsIn(folder.Path());
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps.front().filename(), "Harunami-20261218-150835.dmp");
    const std::string dump = ReadFile(dumps.front());
    EXPECT_EQ(dump.find("SIGSEGV"), std::string::npos);
    EXPECT_EQ(dump.find("xxxx"), std::string::npos);
    EXPECT_NE(dump.find("Signal: 6 (SIGABRT)\n"), std::string::npos);
    // The time in the text comes from the moment passed in, not from the clock.
    EXPECT_NE(dump.find("Time: 2026-12-18 15:08:35\n"), std::string::npos);
    // This very thread is the failed one among the process's threads.
    EXPECT_NE(dump.find("  " + std::to_string(tid) + " \""), std::string::npos);
    EXPECT_NE(dump.find("(failed)"), std::string::npos);
}

// The folder "missing" is never created, so the file cannot be opened; the function has to return
// false and not create the folder itself.
TEST(WriteCrashDumpTest, AFolderThatCannotHoldTheFileFails)
{
    const TempFolder folder;
    const std::string program = (folder.Path() / "missing" / "harunami").string();
    EXPECT_FALSE(
        WriteCrashDump(program, {getpid(), 1, "Signal: 11 (SIGSEGV)\n"}, Moment(2026, 1, 1, 0, 0, 0)));
}

// "St12out_of_range" is the compiler's encoded type name: St for std, then the length 12 and the
// name. DumpContent has to turn it into readable form and leave the following line as it is.
TEST(DumpContentTest, NamesTheExceptionTypeReadably)
{
    const std::string dump =
        DumpContent("/opt/harunami", {getpid(), 1, "Exception: St12out_of_range\nWhat: at\n"},
                    Moment(2026, 1, 1, 0, 0, 0));
    EXPECT_NE(dump.find("Exception: std::out_of_range\nWhat: at\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Version: v"), std::string::npos);
    EXPECT_NE(dump.find("Modules:\n  "), std::string::npos);
}

} // namespace
