// SPDX-License-Identifier: MIT
#include "app/shell/CrashDumpHandler.h"

#include "app/shell/CrashReport.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <typeinfo>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

// Everything from here on runs inside a signal handler or std::terminate, possibly with a damaged heap and
// with other threads holding locks: no allocation, no stdio, no Qt, only async-signal-safe system calls and
// buffers made before the crash.

namespace Harunami {

namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t AltStackSize = 128 * 1024;
constexpr int MaxFrames = 64;

// A fixed buffer filled with text; what does not fit is cut.
class RecordWriter
{
public:
    void Text(const char* text)
    {
        while (*text != '\0' && m_used < sizeof(m_buffer)) {
            m_buffer[m_used++] = *text++;
        }
    }
    void Char(char c)
    {
        const char text[2] = {c, '\0'};
        Text(text);
    }
    void Decimal(long long value)
    {
        char digits[24];
        int count = 0;
        unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) {
            Char('-');
        }
        while (count > 0) {
            Char(digits[--count]);
        }
    }
    void Hex(std::uintptr_t value)
    {
        Text("0x");
        for (int shift = static_cast<int>(sizeof(value) * 8) - 4; shift >= 0; shift -= 4) {
            Char("0123456789abcdef"[(value >> shift) & 0xF]);
        }
    }
    void Register(const char* name, std::uintptr_t value)
    {
        Text("  ");
        Text(name);
        Char(' ');
        Hex(value);
        Char('\n');
    }
    void Reset() { m_used = 0; }
    const char* Data() const { return m_buffer; }
    std::size_t Size() const { return m_used; }

private:
    char m_buffer[16 * 1024];
    std::size_t m_used = 0;
};

// Made once by Install, used by the handlers.
struct CrashState
{
    std::atomic<bool> installed{false};
    // The thread that is reporting a crash, 0 while none does: the crash lock.
    std::atomic<long> reportingThread{0};
    RecordWriter record;
    char socketText[16];
    char pidText[24];
    char tidText[24];
    char argument[64];
    char* helperArgv[6];
};

CrashState g_crash;

long CurrentThreadId()
{
    return syscall(SYS_gettid);
}

void FormatNumber(char* out, std::size_t size, long value)
{
    RecordWriter writer;
    writer.Decimal(value);
    const std::size_t length = writer.Size() < size - 1 ? writer.Size() : size - 1;
    std::memcpy(out, writer.Data(), length);
    out[length] = '\0';
}

void WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

const char* CodeMeaning(int signal, int code)
{
    if (code == SI_USER || code == SI_TKILL || code == SI_QUEUE) {
        return "sent by a process";
    }
    switch (signal) {
    case SIGSEGV:
        return code == SEGV_MAPERR ? "address not mapped" : code == SEGV_ACCERR ? "access not allowed" : "";
    case SIGBUS:
        return code == BUS_ADRALN   ? "misaligned address"
               : code == BUS_ADRERR ? "no such physical address"
                                    : "";
    case SIGFPE:
        return code == FPE_INTDIV ? "integer division by zero" : code == FPE_INTOVF ? "integer overflow" : "";
    case SIGILL:
        return code == ILL_ILLOPC ? "illegal opcode" : code == ILL_ILLOPN ? "illegal operand" : "";
    default:
        return "";
    }
}

void NoteThread(RecordWriter& record, long tid)
{
    char name[17] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    record.Text("Thread: ");
    record.Decimal(tid);
    record.Text(" \"");
    record.Text(name);
    record.Text("\"\n");
}

void NoteRegisters(RecordWriter& record, const ucontext_t* context)
{
    record.Text("Registers:\n");
    if (context == nullptr) {
        record.Text("  not available\n");
        return;
    }
#if defined(__x86_64__)
    const auto& g = context->uc_mcontext.gregs;
    const auto value = [&g](int index) { return static_cast<std::uintptr_t>(g[index]); };
    record.Register("rip", value(REG_RIP));
    record.Register("rsp", value(REG_RSP));
    record.Register("rbp", value(REG_RBP));
    record.Register("rax", value(REG_RAX));
    record.Register("rbx", value(REG_RBX));
    record.Register("rcx", value(REG_RCX));
    record.Register("rdx", value(REG_RDX));
    record.Register("rsi", value(REG_RSI));
    record.Register("rdi", value(REG_RDI));
    record.Register("r8", value(REG_R8));
    record.Register("r9", value(REG_R9));
    record.Register("r10", value(REG_R10));
    record.Register("r11", value(REG_R11));
    record.Register("r12", value(REG_R12));
    record.Register("r13", value(REG_R13));
    record.Register("r14", value(REG_R14));
    record.Register("r15", value(REG_R15));
    record.Register("eflags", value(REG_EFL));
#elif defined(__aarch64__)
    const auto& m = context->uc_mcontext;
    record.Register("pc", static_cast<std::uintptr_t>(m.pc));
    record.Register("sp", static_cast<std::uintptr_t>(m.sp));
    record.Register("pstate", static_cast<std::uintptr_t>(m.pstate));
    static const char* const names[] = {"x0",  "x1",  "x2",  "x3",  "x4",  "x5",  "x6",  "x7",
                                        "x8",  "x9",  "x10", "x11", "x12", "x13", "x14", "x15",
                                        "x16", "x17", "x18", "x19", "x20", "x21", "x22", "x23",
                                        "x24", "x25", "x26", "x27", "x28", "x29", "x30"};
    for (int i = 0; i < 31; ++i) {
        record.Register(names[i], static_cast<std::uintptr_t>(m.regs[i]));
    }
#else
    record.Text("  not available on this processor\n");
#endif
}

// The interrupted instruction of a signal's context, or null.
const void* InterruptedInstruction(const ucontext_t* context)
{
    if (context == nullptr) {
        return nullptr;
    }
#if defined(__x86_64__)
    return reinterpret_cast<const void*>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<const void*>(context->uc_mcontext.pc);
#else
    return nullptr;
#endif
}

// Readies a backtrace for printing and returns the frame to print from. Every frame but an interrupted
// instruction is a return address, which points past its call: one less lands inside the calling function
// even when the call was the function's last instruction (abort, throw). A signal's backtrace starts at the
// interrupted instruction, leaving out the handler and the signal trampoline; without it, it starts at the
// top, unchanged.
int PrepareFrames(void** frames, int count, const void* interrupted, bool fromSignal)
{
    int start = 0;
    if (fromSignal) {
        while (start < count && frames[start] != interrupted) {
            ++start;
        }
        if (start == count) {
            return 0;
        }
    }
    for (int i = fromSignal ? start + 1 : 0; i < count; ++i) {
        frames[i] = static_cast<char*>(frames[i]) - 1;
    }
    return start;
}

// The process ends by the signal it got, as it would have without the handler.
[[noreturn]] void EndBySignal(int signal)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    syscall(SYS_tgkill, getpid(), CurrentThreadId(), signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    _exit(128 + signal);
}

// Takes the crash lock. False when this thread holds it already: it failed again while reporting.
bool TakeCrashLock(long tid)
{
    long expected = 0;
    if (g_crash.reportingThread.compare_exchange_strong(expected, tid)) {
        return true;
    }
    if (expected == tid) {
        return false;
    }
    // Another thread reports its crash, and the process ends when it is done.
    for (;;) {
        const timespec pause{0, 50'000'000};
        nanosleep(&pause, nullptr);
    }
}

// Starts the crash reporter, hands it the record and the backtrace, and waits until it is done.
void Report(void* const* frames, int frameCount)
{
    RecordWriter& record = g_crash.record;
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        return;
    }
    // A reporter that ends early must not take this process down with SIGPIPE before it ends by its signal.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigprocmask(SIG_BLOCK, &pipeSignal, nullptr);

    FormatNumber(g_crash.socketText, sizeof(g_crash.socketText), sockets[0]);
    FormatNumber(g_crash.pidText, sizeof(g_crash.pidText), getpid());
    FormatNumber(g_crash.tidText, sizeof(g_crash.tidText), g_crash.reportingThread.load());

    // A raw fork: the C library's fork runs handlers that take the allocator's locks.
#if defined(SYS_fork)
    const long child = syscall(SYS_fork);
#else
    const long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
#endif
    if (child == 0) {
        fcntl(sockets[0], F_SETFD, 0);
        // The program itself, whatever its name: the reporter is this program in crash report mode.
        execve("/proc/self/exe", g_crash.helperArgv, environ);
        _exit(127);
    }
    close(sockets[0]);
    if (child > 0) {
        WriteAll(sockets[1], record.Data(), record.Size());
        if (frameCount > 0) {
            constexpr char Heading[] = "Backtrace:\n";
            WriteAll(sockets[1], Heading, sizeof(Heading) - 1);
            backtrace_symbols_fd(frames, frameCount, sockets[1]);
        }
        close(sockets[1]);
        int status = 0;
        while (waitpid(static_cast<pid_t>(child), &status, 0) < 0 && errno == EINTR) {
        }
    } else {
        close(sockets[1]);
    }
}

void SignalHandler(int signal, siginfo_t* info, void* context)
{
    const long tid = CurrentThreadId();
    if (!TakeCrashLock(tid)) {
        EndBySignal(signal);
    }
    void* frames[MaxFrames];
    const int frameCount = backtrace(frames, MaxFrames);

    RecordWriter& record = g_crash.record;
    record.Reset();
    record.Text("Signal: ");
    record.Decimal(signal);
    record.Text(" (");
    record.Text(SignalName(signal));
    record.Text(")\nCode: ");
    record.Decimal(info != nullptr ? info->si_code : 0);
    if (info != nullptr && *CodeMeaning(signal, info->si_code) != '\0') {
        record.Text(" (");
        record.Text(CodeMeaning(signal, info->si_code));
        record.Char(')');
    }
    record.Text("\nAddress: ");
    record.Hex(info != nullptr ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0);
    record.Char('\n');
    NoteThread(record, tid);
    const auto* signalContext = static_cast<const ucontext_t*>(context);
    NoteRegisters(record, signalContext);
    const int start = PrepareFrames(frames, frameCount, InterruptedInstruction(signalContext), true);
    Report(frames + start, frameCount - start);
    EndBySignal(signal);
}

void TerminateHandler()
{
    const long tid = CurrentThreadId();
    if (!TakeCrashLock(tid)) {
        EndBySignal(SIGABRT);
    }
    void* frames[MaxFrames];
    const int frameCount = backtrace(frames, MaxFrames);

    RecordWriter& record = g_crash.record;
    record.Reset();
    const std::type_info* type = abi::__cxa_current_exception_type();
    record.Text("Exception: ");
    record.Text(type != nullptr ? type->name() : "none (std::terminate called without an exception)");
    record.Char('\n');
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& exception) {
            record.Text("What: ");
            record.Text(exception.what());
            record.Char('\n');
        } catch (...) {
        }
    }
    NoteThread(record, tid);
    ucontext_t context;
    const bool haveContext = getcontext(&context) == 0;
    NoteRegisters(record, haveContext ? &context : nullptr);
    PrepareFrames(frames, frameCount, nullptr, false);
    Report(frames, frameCount);
    // Our own abort finds the crash lock held by this thread and ends the process at once.
    std::abort();
}

void InstallAltStack()
{
    // A crash from a stack overflow needs a stack of its own. A stack set up before (by a sanitizer, say)
    // stays: it belongs to someone else.
    stack_t current = {};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) {
        return;
    }
    void* memory = mmap(nullptr, AltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    stack_t stack = {};
    stack.ss_sp = memory;
    stack.ss_size = AltStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, AltStackSize);
    }
}

} // namespace

void CrashDumpHandler::Install()
{
    if (g_crash.installed.exchange(true)) {
        return;
    }
    std::strncpy(g_crash.argument, CrashReportArgument, sizeof(g_crash.argument) - 1);
    static char programName[] = "harunami";
    g_crash.helperArgv[0] = programName;
    g_crash.helperArgv[1] = g_crash.argument;
    g_crash.helperArgv[2] = g_crash.socketText;
    g_crash.helperArgv[3] = g_crash.pidText;
    g_crash.helperArgv[4] = g_crash.tidText;
    g_crash.helperArgv[5] = nullptr;

    // The first backtrace loads the unwinder, which allocates: do it now, while that is safe.
    void* frame[1];
    backtrace(frame, 1);

    InstallAltStack();
    struct sigaction action = {};
    action.sa_sigaction = SignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : FatalSignals) {
        sigaction(signal, &action, nullptr);
    }
    std::set_terminate(TerminateHandler);
}

} // namespace Harunami
