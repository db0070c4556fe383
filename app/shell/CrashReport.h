// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace Harunami {

// The first argument that starts the program as the crash reporter of a failed copy of itself, followed by
// the socket to read the failed process's notes from, its process id and the failed thread's id.
inline constexpr auto CrashReportArgument = "--harunami-crash-report";

// When set, answers the crash question without a window: "yes" writes the dump, anything else does not.
// The message boxes are then written to standard error as "[title] text" lines. For tests and unattended
// runs.
inline constexpr auto CrashAnswerVariable = "HARUNAMI_CRASH_ANSWER";

// The texts of the crash reporter's message boxes.
namespace CrashTexts {
inline constexpr auto Question = "Oops...\nFatal error in Harunami.\n\nDo you want to get minidump for it?";
inline constexpr auto QuestionTitle = "Unhandled Exception";
inline constexpr auto WrittenTitle = "MiniDump";
inline constexpr auto Failed = "Unable to generate minidump.";
inline constexpr auto FailedTitle = "Error";
} // namespace CrashTexts

// The question, naming the folder the dump goes into.
std::string CrashQuestion(const std::string& folder);
// The news that the dump was written into folder.
std::string CrashWritten(const std::string& folder);

// What a failed process tells its crash reporter.
struct CrashDetails
{
    long pid = 0;
    long tid = 0;
    // Its notes: the signal or exception, the thread, the registers and the backtrace, one item a line.
    std::string record;
};

// Whether the program was started as a crash reporter; main() asks this before anything else.
bool IsCrashReportRequest(int argc, char** argv);

// Runs the crash reporter: reads the failed process's notes, asks whether to write the dump, writes it into
// the crash report folder and tells the outcome. Returns the exit code.
int RunCrashReport(int argc, char** argv);

// Asks, writes into folder and tells, through the message boxes of the program.
void CrashFilter(const std::string& programPath, const std::string& folder, const CrashDetails& crash);

// The learner's folder of crash reports: $XDG_STATE_HOME/Harunami/crashes, or with an unset, empty or
// relative stateHome ~/.local/state/Harunami/crashes below home. Empty when neither is an absolute path.
std::string CrashReportFolder(const char* stateHome, const char* home);
// The same from this process's environment; without HOME, the home folder of the user's account.
std::string CrashReportFolder();

// The dump's file name: folder, '/' and "Harunami-YYYYMMDD-HHMMSS.dmp" of the local time. None when folder is
// empty or the name with its terminating zero does not fit in 259 bytes.
std::optional<std::string> DumpFileName(const std::string& folder, const std::tm& localTime);

// Creates folder and every missing folder above it, each open to its owner alone (mode 0700). False when it
// cannot; a folder that is there already keeps its mode.
bool MakePrivateFolder(const std::string& folder);

// The text of a dump: the program, its version, the time, the failed process's notes with the exception's
// type demangled, its threads and its executable mappings.
std::string DumpContent(const std::string& programPath, const CrashDetails& crash, const std::tm& localTime);

// Writes the dump into folder, made on demand, replacing a file of the same name. False when the name does
// not fit, the folder cannot be made or the file cannot be written completely.
bool WriteCrashDump(const std::string& folder, const std::string& programPath, const CrashDetails& crash,
                    const std::tm& localTime);

// This program's file, or empty when it cannot be read.
std::string ProgramPath();

} // namespace Harunami
