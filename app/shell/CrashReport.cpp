// SPDX-License-Identifier: MIT
#include "app/shell/CrashReport.h"

#include "app/shell/MessageBox.h"
#include "app/shell/Version.h"

#include <QApplication>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace Harunami {

namespace {

// The longest name the dump may have, with its terminating zero.
constexpr std::size_t DumpNameCapacity = 259;
// More than any record holds; a reporter never reads without end.
constexpr std::size_t MaxRecordSize = 1024 * 1024;

// The whole text must be one decimal number: "12x" stops before end, "" holds no digits and a
// value too large for long reports an error, and all three give none. "-1" passes, so a caller
// that needs a sign checks it itself.
std::optional<long> ParseNumber(const char* text)
{
    long value = 0;
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, value);
    if (error != std::errc() || rest != end) {
        return std::nullopt;
    }
    return value;
}

// Reads until the other side closes, a read fails or the limit is reached; what came before a
// failure is kept. The size is checked before each read, so the result can pass MaxRecordSize by
// up to 4095 bytes.
std::string ReadAll(int fd)
{
    std::string data;
    std::array<char, 4096> buffer{};
    while (data.size() < MaxRecordSize) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        // An interrupted read delivered nothing and is repeated; treating it as the end would cut
        // the record short.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        data.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return data;
}

// Reads to the end of the stream instead of asking for a size, because files under /proc report a
// size of 0. A file that cannot be opened gives an empty string.
std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Trimmed(std::string text)
{
    // Only the end is trimmed. A thread's comm file ends with a newline, which would otherwise
    // split its quoted name over two lines.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// "Exception: St13runtime_error" reads better as "Exception: std::runtime_error".
std::string DemangleException(const std::string& record)
{
    static constexpr std::string_view Key = "Exception: ";
    std::istringstream lines(record);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(Key)) {
            int status = 0;
            // The demangler allocates the name with malloc, so it is released with free and not
            // delete.
            const std::unique_ptr<char, decltype(&std::free)> name(
                abi::__cxa_demangle(line.c_str() + Key.size(), nullptr, nullptr, &status), &std::free);
            // A name that is not a valid mangled one gives a nonzero status, and the line then
            // stays as it was.
            if (status == 0 && name) {
                line = std::string(Key) + name.get();
            }
        }
        // getline drops the newline, so each line gets one back. A record without a final newline
        // thus still ends with one, and the section after it starts on its own line.
        result += line + '\n';
    }
    return result;
}

// The failed process's threads, the failed one marked.
std::string Threads(const CrashDetails& crash)
{
    std::string text = "Threads:\n";
    // The system keeps one folder per thread here, named by its id. They exist only while the
    // failed process does, so it must not be gone yet when the dump is written.
    const std::filesystem::path tasks = "/proc/" + std::to_string(crash.pid) + "/task";
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an iterator already at its end,
    // and the section is just its heading.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        const std::string tid = task.path().filename().string();
        text += "  " + tid + " \"" + Trimmed(ReadTextFile(task.path() / "comm")) + "\"";
        if (tid == std::to_string(crash.tid)) {
            text += " (failed)";
        }
        text += '\n';
    }
    return text;
}

// Where the code of the failed process was, to read its backtrace's addresses later.
std::string Modules(const CrashDetails& crash)
{
    std::string text = "Modules:\n";
    std::istringstream maps(ReadTextFile("/proc/" + std::to_string(crash.pid) + "/maps"));
    for (std::string line; std::getline(maps, line);) {
        // address range, permissions "r-xp": only the executable mappings.
        const std::size_t permissions = line.find(' ');
        // In "7f00-7f10 r-xp" the space is at 9, so 'r' is at 10 and 'x' at 12, which is 9 + 3.
        // The length is checked first so that a short line is not read past its end.
        if (permissions != std::string::npos && permissions + 3 < line.size() &&
            line[permissions + 3] == 'x') {
            text += "  " + line + '\n';
        }
    }
    return text;
}

// Answers and shows the message boxes on standard error, as HARUNAMI_CRASH_ANSWER says.
class AnsweringPresenter final : public IMessageBoxPresenter
{
public:
    explicit AnsweringPresenter(bool yes) : m_yes(yes) {}

    MessageResult Present(const MessageBoxRequest& request) override
    {
        std::string text = request.text.toStdString();
        // Each newline becomes the two characters backslash and n, which keeps one box on one
        // line. The search goes on at + 2, behind the inserted pair: "a", newline, "b" is changed
        // at 1 and searched again from 3.
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
            text.replace(at, 1, "\\n");
        }
        std::fprintf(stderr, "[%s] %s\n", request.title.toStdString().c_str(), text.c_str());
        std::fflush(stderr);
        // A box with only an OK button has no yes or no to give, so the chosen answer does not
        // apply to it.
        if (request.buttons == MessageButtons::Ok) {
            return MessageResult::Ok;
        }
        return m_yes ? MessageResult::Yes : MessageResult::No;
    }

private:
    bool m_yes;
};

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

bool IsCrashReportRequest(int argc, char** argv)
{
    // The count is checked first because argv[1] is null when the program has no arguments.
    return argc >= 2 && std::strcmp(argv[1], CrashReportArgument) == 0;
}

int RunCrashReport(int argc, char** argv)
{
    // Five are the program, CrashReportArgument, the socket, the process and the thread. Wrong
    // arguments exit with 2; a declined or failed dump still exits with 0, as CrashFilter returns
    // nothing.
    if (argc != 5) {
        std::fprintf(stderr, "%s: usage: %s <socket> <process> <thread>\n", argv[0], CrashReportArgument);
        return 2;
    }
    const auto socket = ParseNumber(argv[2]);
    const auto pid = ParseNumber(argv[3]);
    const auto tid = ParseNumber(argv[4]);
    if (!socket || !pid || !tid || *socket < 0) {
        std::fprintf(stderr, "%s: the socket, process and thread must be numbers\n", argv[0]);
        return 2;
    }
    // This waits until the sender closes its end, so the notes are complete before a question is
    // asked. The descriptor belongs to the reporter from here on and is closed right after.
    CrashDetails crash{*pid, *tid, ReadAll(static_cast<int>(*socket))};
    close(static_cast<int>(*socket));

    const char* answer = std::getenv(CrashAnswerVariable);
    if (answer != nullptr) {
        // The presenter is declared before the scope that refers to it, so it is destroyed after
        // it. This branch returns before a QApplication is made and therefore needs no display.
        AnsweringPresenter presenter(std::strcmp(answer, "yes") == 0);
        const ScopedMessageBoxPresenter scoped(presenter);
        CrashFilter(ProgramPath(), CrashReportFolder(), crash);
        return 0;
    }
    // Qt needs the application object before a widget is made, and it must live until the last box
    // has closed.
    QApplication application(argc, argv);
    CrashFilter(ProgramPath(), CrashReportFolder(), crash);
    return 0;
}

std::string CrashQuestion(const std::string& folder)
{
    return std::string(CrashTexts::Question) + "\nIt goes into the folder " + folder + ".";
}

std::string CrashWritten(const std::string& folder)
{
    return "Minidump successfuly created in " + folder + ".";
}

void CrashFilter(const std::string& programPath, const std::string& folder, const CrashDetails& crash)
{
    const MessageResult answer =
        ShowMessageBox(nullptr, QString::fromStdString(CrashQuestion(folder)),
                       Text(CrashTexts::QuestionTitle), MessageIcon::Error, MessageButtons::YesNo);
    if (answer != MessageResult::Yes) {
        return;
    }
    // The time is taken after the answer, so it is when the dump is written and not when the
    // process failed. The file name and the text share this one value and cannot differ.
    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
    localtime_r(&now, &localTime);
    if (WriteCrashDump(folder, programPath, crash, localTime)) {
        ShowMessageBox(nullptr, QString::fromStdString(CrashWritten(folder)), Text(CrashTexts::WrittenTitle),
                       MessageIcon::Information, MessageButtons::Ok);
    } else {
        ShowMessageBox(nullptr, Text(CrashTexts::Failed), Text(CrashTexts::FailedTitle), MessageIcon::Error,
                       MessageButtons::Ok);
    }
}

std::string CrashReportFolder(const char* stateHome, const char* home)
{
    constexpr std::string_view Below = "/Harunami/crashes";
    // Relative paths are not to be used, as the desktop's base folders say.
    if (stateHome != nullptr && stateHome[0] == '/') {
        return std::string(stateHome) + std::string(Below);
    }
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/state" + std::string(Below);
    }
    // An empty folder makes DumpFileName give none, so WriteCrashDump fails before it touches the
    // disk.
    return {};
}

std::string CrashReportFolder()
{
    const char* home = std::getenv("HOME");
    // Only an unset or empty HOME is replaced by the account's folder; a relative one is passed on
    // and refused by the other overload. The account entry is the system's own storage and is not
    // freed here.
    if (home == nullptr || home[0] == '\0') {
        const passwd* account = getpwuid(getuid());
        home = account != nullptr ? account->pw_dir : nullptr;
    }
    return CrashReportFolder(std::getenv("XDG_STATE_HOME"), home);
}

std::optional<std::string> DumpFileName(const std::string& folder, const std::tm& localTime)
{
    if (folder.empty()) {
        return std::nullopt;
    }
    std::array<char, 64> name{};
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 are written as 2000 and 01.
    std::snprintf(name.data(), name.size(), "Harunami-%04d%02d%02d-%02d%02d%02d.dmp",
                  localTime.tm_year + 1900, localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour,
                  localTime.tm_min, localTime.tm_sec);
    // "/a" and "/a/" give the same name, as the slash is added only where it is missing.
    std::string fileName = folder + (folder.back() == '/' ? "" : "/") + name.data();
    // The size leaves out the terminating zero: 258 bytes pass, 259 do not. The name itself takes
    // 28, which leaves 229 for a folder without a final slash.
    if (fileName.size() + 1 > DumpNameCapacity) {
        return std::nullopt;
    }
    return fileName;
}

bool MakePrivateFolder(const std::string& folder)
{
    if (folder.empty() || folder[0] != '/') {
        return false;
    }
    // Each folder from the root down, so that every one made on the way is private as well.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        // For "/a/b" the parts are "/a" and then, with end at npos, the whole path. For "/a/b/"
        // the last part ends in a slash and is skipped, since "/a/b" was made in the round before.
        const std::string part = folder.substr(0, end);
        // A part that exists is accepted here even if it is a file; the check after the loop
        // settles whether the last one is a folder.
        if (!part.empty() && part.back() != '/' && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    struct stat info
    {};
    // stat follows links, so a link to a folder counts as one.
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string DumpContent(const std::string& programPath, const CrashDetails& crash, const std::tm& localTime)
{
    std::array<char, 32> time{};
    // The result has 19 characters and fits with its zero.
    std::strftime(time.data(), time.size(), "%Y-%m-%d %H:%M:%S", &localTime);
    std::string text = "Harunami crash report\n";
    text += "Program: " + programPath + '\n';
    text += "Version: " + VersionText().toStdString() + '\n';
    text += "Time: " + std::string(time.data()) + '\n';
    text += "Process: " + std::to_string(crash.pid) + '\n';
    // The notes go in before the sections gathered here. Threads and Modules read /proc at this
    // moment, so they show the process as it is now.
    text += DemangleException(crash.record);
    text += Threads(crash);
    text += Modules(crash);
    return text;
}

bool WriteCrashDump(const std::string& folder, const std::string& programPath, const CrashDetails& crash,
                    const std::tm& localTime)
{
    // The name is checked before the folder is made, so one that is too long leaves no new folders
    // behind.
    const auto fileName = DumpFileName(folder, localTime);
    if (!fileName || !MakePrivateFolder(folder)) {
        return false;
    }
    // The mode applies only to a file made here; one that exists is emptied and keeps its mode.
    const int fd = open(fileName->c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const std::string content = DumpContent(programPath, crash, localTime);
    std::size_t done = 0;
    while (done < content.size()) {
        // A write may take fewer bytes than offered: if 4 of 10 are taken, the next one starts at
        // 4 with 6 left.
        const ssize_t written = write(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    // Closing comes before the comparison so that the descriptor is released after a short write
    // too. Its result counts because a file system may report a write error only then.
    const bool closed = close(fd) == 0;
    return closed && done == content.size();
}

std::string ProgramPath()
{
    std::error_code error;
    // The system keeps this link to the running program's file, so the result does not depend on
    // argv[0] or the working folder.
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

} // namespace Harunami
