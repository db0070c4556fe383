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
inline constexpr auto Written = "Minidump successfuly created in application folder.";
inline constexpr auto WrittenTitle = "MiniDump";
inline constexpr auto Failed = "Unable to generate minidump.";
inline constexpr auto FailedTitle = "Error";
} // namespace CrashTexts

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
// the program's folder and tells the outcome. Returns the exit code.
int RunCrashReport(int argc, char** argv);

// Asks, writes and tells, through the message boxes of the program.
void CrashFilter(const std::string& programPath, const CrashDetails& crash);

// The dump's file name: the folder of programPath (up to and with its last '/'; the root "/" when the path
// is unknown; the whole path when it holds no '/') followed by "Harunami-YYYYMMDD-HHMMSS.dmp" of the local
// time. None when the name with its terminating zero does not fit in 259 bytes.
std::optional<std::string> DumpFileName(const std::string& programPath, const std::tm& localTime);

// The text of a dump: the program, its version, the time, the failed process's notes with the exception's
// type demangled, its threads and its executable mappings.
std::string DumpContent(const std::string& programPath, const CrashDetails& crash, const std::tm& localTime);

// Writes the dump into the program's folder, replacing a file of the same name. False when the name does not
// fit or the file cannot be written completely.
bool WriteCrashDump(const std::string& programPath, const CrashDetails& crash, const std::tm& localTime);

// This program's file, or empty when it cannot be read.
std::string ProgramPath();

} // namespace Harunami
