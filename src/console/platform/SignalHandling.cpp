/*
 * Turns signals into flags that the program collects outside the handlers. OnRecordedSignal sets a
 * flag and writes a byte to a pipe; a loop that polls WakeFd calls DrainWake first and then Take,
 * TakeResize and TakeResume, which clear what they return. OnCrashSignal instead restores the
 * terminal on the spot from bytes and modes stored beforehand. It shares the `restored` flag with
 * ClaimRestore, so only one side hands the terminal back.
 */
#include "console/platform/SignalHandling.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace wurp {

namespace {

constexpr int RecordedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int CrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t AlternateStackSize = 64 * 1024;
constexpr std::size_t RestoreCapacity = 64;

// A signal handler reaches nothing but what is static, so the little it needs
// lives here, written only by the one SignalHandling instance.
struct HandlerState {
    std::atomic<bool> installed{false};
    std::atomic<int> terminateSignal{0};
    std::atomic<bool> interrupt{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> resume{false};
    std::atomic<bool> resize{false};
    std::atomic<bool> restored{false};
    int wakeRead = -1;
    int wakeWrite = -1;
    int ttyFd = -1;
    termios modes{};
    // The buffer numbered restoreCurrent is complete; SetRestoreBytes fills the other one.
    char restoreBytes[2][RestoreCapacity]{};
    std::size_t restoreLength[2]{};
    std::atomic<int> restoreCurrent{0};
    // Indexed by signal number; the destructor puts these back.
    struct sigaction previous[NSIG]{};
    stack_t previousStack{};
};

HandlerState state;

// A handler may use atomics only when they are lock-free: a lock held by the interrupted code
// would never be released.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// The pipe does not block. When it is full the write fails, which loses nothing: the pipe is
// readable already and the flag is set before this call.
void Wake()
{
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(state.wakeWrite, &byte, 1);
}

void OnRecordedSignal(int signalNumber)
{
    // The write in Wake may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    switch (signalNumber) {
    case SIGINT:
        state.interrupt = true;
        break;
    case SIGTSTP:
        state.stop = true;
        break;
    case SIGCONT:
        state.resume = true;
        break;
    case SIGWINCH:
        state.resize = true;
        break;
    default: {
        int none = 0;
        // Stores the number only while the field is 0, so SIGHUP followed by SIGTERM stays SIGHUP
        // until Take clears it.
        state.terminateSignal.compare_exchange_strong(none, signalNumber);
        break;
    }
    }
    Wake();
    errno = savedErrno;
}

// Retries after an interruption and goes on after a partial write, but gives up on any other
// failure so that the crash can take its course.
void WriteRaw(const char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(state.ttyFd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Installed with SA_RESETHAND and SA_NODEFER, so raising the signal again
// takes its default action at once.
void OnCrashSignal(int signalNumber)
{
    // When ClaimRestore has already succeeded, the terminal is left alone and the signal is simply
    // raised again.
    if (!state.restored.exchange(true)) {
        // CAN ends any escape sequence that the crash cut short.
        WriteRaw("\x18", 1);
        const int current = state.restoreCurrent.load();
        WriteRaw(state.restoreBytes[current], state.restoreLength[current]);
        ::tcsetattr(state.ttyFd, TCSANOW, &state.modes);
    }
    ::raise(signalNumber);
}

void Install(int signalNumber, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, &state.previous[signalNumber]);
}

} // namespace

SignalHandling::SignalHandling(int ttyFd, const termios& modes)
    : alternateStack_(std::make_unique<char[]>(AlternateStackSize))
{
    // A second instance throws here before it touches the shared state, and its destructor does
    // not run, so the first one keeps working.
    if (state.installed.exchange(true))
        throw std::logic_error("signal handling is already installed");
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Gives up the claim so that a later attempt can succeed.
        state.installed = false;
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    // Everything the handlers read must be in place before the first Install below, since a signal
    // may arrive at once.
    state.wakeRead = wake[0];
    state.wakeWrite = wake[1];
    state.ttyFd = ttyFd;
    state.modes = modes;
    state.terminateSignal = 0;
    state.interrupt = false;
    state.stop = false;
    state.resume = false;
    state.resize = false;
    state.restored = false;
    state.restoreLength[0] = state.restoreLength[1] = 0;

    // With a stack of their own the crash handlers can run even when the normal stack has
    // overflowed.
    stack_t stack{};
    stack.ss_sp = alternateStack_.get();
    stack.ss_size = AlternateStackSize;
    ::sigaltstack(&stack, &state.previousStack);

    // Without SA_RESTART a blocking read or write may end with EINTR, which callers must expect.
    for (int signalNumber : RecordedSignals)
        Install(signalNumber, OnRecordedSignal, 0);
    for (int signalNumber : CrashSignals)
        Install(signalNumber, OnCrashSignal, SA_ONSTACK | SA_RESETHAND | SA_NODEFER);
    // A closed standard output then fails its write instead of ending the
    // process with the terminal still raw.
    Install(SIGPIPE, SIG_IGN, 0);
}

SignalHandling::~SignalHandling()
{
    // The handlers go before the pipe closes, or a late signal would write to a closed or reused
    // descriptor. The alternate stack is likewise unregistered before its memory is freed, after
    // this body.
    for (int signalNumber : RecordedSignals)
        ::sigaction(signalNumber, &state.previous[signalNumber], nullptr);
    for (int signalNumber : CrashSignals)
        ::sigaction(signalNumber, &state.previous[signalNumber], nullptr);
    ::sigaction(SIGPIPE, &state.previous[SIGPIPE], nullptr);
    ::sigaltstack(&state.previousStack, nullptr);
    ::close(state.wakeRead);
    ::close(state.wakeWrite);
    state.wakeRead = state.wakeWrite = -1;
    state.installed = false;
}

int SignalHandling::WakeFd() const
{
    return state.wakeRead;
}

void SignalHandling::DrainWake()
{
    char drain[64];
    // The read end does not block either, so an empty pipe ends the loop with -1.
    while (::read(state.wakeRead, drain, sizeof drain) > 0) {
    }
}

// Each exchange reads and clears in one step, so a signal that arrives meanwhile is kept for the
// next call. Repeated signals of one kind between two calls count as one.
SignalEvents SignalHandling::Take()
{
    SignalEvents events;
    events.terminateSignal = state.terminateSignal.exchange(0);
    events.interrupt = state.interrupt.exchange(false);
    events.stop = state.stop.exchange(false);
    return events;
}

bool SignalHandling::TakeResize()
{
    return state.resize.exchange(false);
}

bool SignalHandling::TakeResume()
{
    return state.resume.exchange(false);
}

void SignalHandling::SetRestoreBytes(std::string_view bytes)
{
    // Fills the idle buffer and switches to it last, so a crash midway still finds the old bytes
    // complete. Bytes beyond RestoreCapacity are cut off.
    const int next = 1 - state.restoreCurrent.load();
    const std::size_t length = std::min(bytes.size(), RestoreCapacity);
    std::memcpy(state.restoreBytes[next], bytes.data(), length);
    state.restoreLength[next] = length;
    state.restoreCurrent = next;
}

bool SignalHandling::ClaimRestore()
{
    return !state.restored.exchange(true);
}

void SignalHandling::StopProcess()
{
    // The installed handler would only record SIGTSTP, so the default action stands in for the
    // raise. The SIGCONT that continues the process is still recorded as a resume.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    struct sigaction ours {};
    ::sigaction(SIGTSTP, &standard, &ours);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
}

} // namespace wurp
