// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/CrashHandler.h"

namespace Harunami {

// The crash handler of the program: fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and exceptions
// that nothing catches end here. The failing thread notes the signal or exception, its registers and its
// backtrace without touching the heap or Qt, and hands them to a fresh copy of the program started in crash
// report mode (see CrashReport.h), which asks the learner and writes the dump. A crash lock keeps a second
// failing thread waiting, so one report is made; the process then ends by the signal it got.
class CrashDumpHandler final : public ICrashHandler
{
public:
    // Installs the signal handlers, the terminate handler and an alternate signal stack for this thread, and
    // prepares everything the handlers need. Later calls do nothing.
    void Install() override;
};

} // namespace Harunami
