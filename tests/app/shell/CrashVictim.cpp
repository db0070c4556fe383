// SPDX-License-Identifier: MIT
// A program that fails on purpose, in the way its argument names, with the program's crash handler
// installed. It reports the id of each thread it fails on to standard error ("failing thread <tid>") first.
#include "app/shell/CrashDumpHandler.h"
#include "app/shell/CrashReport.h"

#include <barrier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void SayFailingThread()
{
    std::fprintf(stderr, "failing thread %ld\n", static_cast<long>(syscall(SYS_gettid)));
    std::fflush(stderr);
}

// A page nobody may touch: writing to it is a real access fault that no sanitizer intercepts.
volatile char* ForbiddenPage()
{
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return static_cast<volatile char*>(page);
}

// A mapping whose file was cut short: reading it is a bus error.
volatile char* VanishedFilePage()
{
    char name[] = "/tmp/harunami-victim-XXXXXX";
    const int fd = mkstemp(name);
    unlink(name);
    if (fd < 0 || ftruncate(fd, 4096) != 0) {
        return nullptr;
    }
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    if (ftruncate(fd, 0) != 0) {
        return nullptr;
    }
    return static_cast<volatile char*>(page);
}

// Both numbers unknown to the compiler, which would otherwise turn 1 / b into a comparison.
__attribute__((no_sanitize("undefined"))) int Divide(int a, int b)
{
    volatile int dividend = a;
    volatile int divisor = b;
    return dividend / divisor;
}

} // namespace

// Named and exported, so that backtraces show it; cold, so that the compiler keeps it in one piece instead of
// moving its abort and throw paths into an unnamed CrashOnPurpose.cold.
extern "C" __attribute__((noinline, cold)) void CrashOnPurpose(const char* how)
{
    SayFailingThread();
    const std::string kind = how;
    if (kind == "segv" || kind == "two") {
        *ForbiddenPage() = 1;
    } else if (kind == "bus") {
        std::fprintf(stderr, "%d\n", *VanishedFilePage());
    } else if (kind == "fpe") {
        std::fprintf(stderr, "%d\n", Divide(7, 0));
    } else if (kind == "ill") {
#if defined(__x86_64__)
        asm volatile("ud2");
#elif defined(__aarch64__)
        asm volatile(".inst 0x00000000");
#endif
    } else if (kind == "abort") {
        std::abort();
    } else if (kind == "exception") {
        throw std::runtime_error("boom on purpose");
    }
}

int main(int argc, char** argv)
{
    if (Harunami::IsCrashReportRequest(argc, argv)) {
        return Harunami::RunCrashReport(argc, argv);
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s segv|bus|fpe|ill|abort|exception|two\n", argv[0]);
        return 2;
    }
    Harunami::CrashDumpHandler handler;
    handler.Install();

    const char* how = argv[1];
    const int threads = std::strcmp(how, "two") == 0 ? 2 : 1;
    std::barrier start(threads);
    std::vector<std::thread> failing;
    for (int i = 0; i < threads; ++i) {
        failing.emplace_back([how, &start] {
            pthread_setname_np(pthread_self(), "crasher");
            start.arrive_and_wait();
            CrashOnPurpose(how);
        });
    }
    for (std::thread& thread : failing) {
        thread.join();
    }
    std::fprintf(stderr, "still alive\n");
    return 0;
}
