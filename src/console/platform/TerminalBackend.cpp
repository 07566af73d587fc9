/*
 * Runs the console on a real terminal, drawing through the renderer and turning input and signals
 * into queued keystrokes, break requests or the end of the program. ReadKeystroke, KeyWaiting,
 * TakeBreakRequest and Wait all go through Pump, so signals are served while they wait. Show and
 * WritePalette store their state and call CheckDisplay before Paint, so that a resize or a
 * continue is taken in first. The constructor takes the terminal; ClaimRestore decides whether
 * End, the destructor or the crash handler gives it back.
 */
#include "console/platform/TerminalBackend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include "console/ProgramEnd.h"
#include "console/platform/Cp437.h"
#include "console/platform/ErrnoCodes.h"

namespace wurp {

namespace {

// Autowrap off while the program draws, so that the bottom-right cell does
// not scroll the terminal; the cursor always visible.
constexpr std::string_view TakeOverBytes = "\x1b[?7l\x1b[?25h";
// An escape byte may be a key of its own or the start of a sequence. After this long without
// further input, Pump has the decoder settle what is pending.
constexpr auto LoneEscapeDelay = std::chrono::milliseconds(50);

// The shell convention for a death by signal: SIGTERM, 15, gives 143 and SIGHUP, 1, gives 129.
std::uint8_t SignalStatus(int signalNumber)
{
    return static_cast<std::uint8_t>(128 + signalNumber);
}

// Colours reset, autowrap back on, the cursor where the console left it.
std::string HandBackBytes(CursorPosition cursor)
{
    return "\x1b[0m\x1b[?7h\x1b[?25h\x1b[" + std::to_string(cursor.row) + ";" + std::to_string(cursor.column) + "H";
}

// Goes on after partial writes and interruptions until nothing is left; empty input succeeds
// without a write. A write that takes no bytes is reported as a full disk, which also keeps the
// loop from spinning.
IoError WriteWhole(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return IoErrorFromErrno(errno);
        }
        if (written == 0)
            return IoDiskFull;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return IoOk;
}

} // namespace

// tty_ is declared before signals_, so it is built first and destroyed last: the handlers are gone
// before the descriptor closes.
TerminalBackend::TerminalBackend(int ttyFd)
    : tty_(ttyFd), signals_(tty_.Fd(), tty_.SavedModes()), palette_(DefaultVgaPalette())
{
    stdOutIsTerminal_ = tty_.IsSameDevice(STDOUT_FILENO);
    Invalidate();
    // The crash handler is already installed, so its bytes must be ready before TakeTerminal
    // changes anything.
    signals_.SetRestoreBytes(HandBackBytes(cursor_));
    restoreCursor_ = cursor_;
    TakeTerminal();
}

TerminalBackend::~TerminalBackend()
{
    if (signals_.ClaimRestore())
        HandBack();
}

void TerminalBackend::TakeTerminal()
{
    tty_.EnterRawMode();
    tty_.WriteAll(TakeOverBytes);
}

void TerminalBackend::HandBack()
{
    tty_.WriteAll(HandBackBytes(cursor_));
    tty_.RestoreModes();
}

void TerminalBackend::End(std::uint8_t, std::string_view report)
{
    // Claiming here keeps the destructor from handing back a second time. The report follows the
    // hand-back so that it appears on the restored terminal.
    if (signals_.ClaimRestore())
        HandBack();
    if (!report.empty())
        WriteWhole(STDOUT_FILENO, {reinterpret_cast<const std::uint8_t*>(report.data()), report.size()});
}

// ---- screen ----

void TerminalBackend::Show(const ScreenBuffer& screen, CursorPosition cursor)
{
    screen_ = screen;
    cursor_ = cursor;
    shown_ = true;
    CheckDisplay();
    Paint();
}

void TerminalBackend::WritePalette(const Palette& palette)
{
    palette_ = palette;
    // Before the first Show there is no screen to paint; the stored palette is used once there is.
    CheckDisplay();
    if (shown_)
        Paint();
}

void TerminalBackend::Bell()
{
    tty_.WriteAll("\a");
}

bool TerminalBackend::CheckDisplay()
{
    // Both flags are taken before either is tested, so one repaint answers both. A continue may
    // follow a stop that could not be caught, such as SIGSTOP, so the modes are set again.
    const bool resumed = signals_.TakeResume();
    const bool resized = signals_.TakeResize();
    if (resumed)
        TakeTerminal();
    if (!resumed && !resized)
        return false;
    Invalidate();
    return true;
}

void TerminalBackend::Invalidate()
{
    const TerminalSize size = tty_.Size();
    tooSmall_ = size.columns < MinimumColumns || size.rows < MinimumRows;
    renderer_.Invalidate();
}

void TerminalBackend::Paint()
{
    // The crash path's hand-back puts the cursor where the console has it.
    if (cursor_ != restoreCursor_) {
        signals_.SetRestoreBytes(HandBackBytes(cursor_));
        restoreCursor_ = cursor_;
    }
    // The restore bytes above are kept current even when nothing is drawn. The renderer stays
    // invalidated meanwhile, so the whole screen is sent once a resize makes room.
    if (tooSmall_)
        return;
    const std::string bytes = renderer_.Frame(screen_, cursor_, palette_);
    if (!bytes.empty())
        tty_.WriteAll(bytes);
}

// ---- keyboard, signals and time ----

void TerminalBackend::Pump(int timeoutMs)
{
    pollfd fds[2] = {{tty_.Fd(), POLLIN, 0}, {signals_.WakeFd(), POLLIN, 0}};
    // An interrupted poll returns -1. The results in fds are then not looked at, but the signals
    // are still served below.
    const int ready = ::poll(fds, 2, timeoutMs);
    // The pipe is drained before the flags are taken: a signal that arrives in between makes it
    // readable again, so the next poll returns at once.
    if (ready > 0 && (fds[1].revents & POLLIN) != 0)
        signals_.DrainWake();
    ServiceSignals();
    // A hang-up or an error also leads to the read, whose result then decides whether the program
    // ends.
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        std::uint8_t bytes[256];
        const ssize_t got = ::read(tty_.Fd(), bytes, sizeof bytes);
        if (got > 0) {
            lastInput_ = Clock::now();
            std::vector<KeyEvent> events;
            decoder_.Feed({bytes, static_cast<std::size_t>(got)}, events);
            TakeKeys(events);
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            // The terminal has hung up: nobody is left to read anything.
            throw ProgramEnd{SignalStatus(SIGHUP), {}};
        }
    }
    // Checked after every poll, timed out or not. Input read just now has renewed lastInput_, so a
    // sequence that is still arriving gets the full delay again.
    if (decoder_.Pending() && Clock::now() - lastInput_ >= LoneEscapeDelay) {
        std::vector<KeyEvent> events;
        decoder_.Expire(events);
        TakeKeys(events);
    }
}

void TerminalBackend::TakeKeys(std::span<const KeyEvent> events)
{
    for (const KeyEvent& event : events) {
        if (event.breakRequest) {
            breakRequested_ = true;
            // The empty keystroke ends a ReadKeystroke that is waiting; the flag alone would leave
            // it blocked on an empty queue.
            keys_.push_back(Keystroke{0, 0});
        } else {
            keys_.push_back(event.key);
        }
    }
}

void TerminalBackend::ServiceSignals()
{
    // Termination comes first and throws, so any other events taken with it are dropped.
    const SignalEvents events = signals_.Take();
    if (events.terminateSignal != 0)
        throw ProgramEnd{SignalStatus(events.terminateSignal), {}};
    if (events.interrupt) {
        breakRequested_ = true;
        keys_.push_back(Keystroke{0, 0});
    }
    bool repaint = CheckDisplay();
    if (events.stop) {
        // Does not claim the restore, because the terminal is taken again below and the final
        // hand-back is still to come.
        HandBack();
        signals_.StopProcess();
        // Drops the resume that the SIGCONT has just recorded, since the lines below do its work;
        // otherwise the next CheckDisplay would repaint once more.
        signals_.TakeResume();
        TakeTerminal();
        // Whatever the shell wrote meanwhile is painted over.
        Invalidate();
        repaint = true;
    }
    if (repaint && shown_)
        Paint();
}

Keystroke TerminalBackend::ReadKeystroke()
{
    while (keys_.empty()) {
        // Waits without limit unless an escape is pending; then only for the rest of its delay, 30
        // ms if 20 have passed.
        int timeoutMs = -1;
        if (decoder_.Pending()) {
            const auto left = LoneEscapeDelay - (Clock::now() - lastInput_);
            // Rounding up keeps poll from waking just short of the delay and spinning. The lower
            // bound of 0 matters because poll takes a negative timeout as no limit.
            timeoutMs = static_cast<int>(
                std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        }
        Pump(timeoutMs);
    }
    const Keystroke key = keys_.front();
    keys_.pop_front();
    return key;
}

bool TerminalBackend::KeyWaiting()
{
    Pump(0);
    return !keys_.empty();
}

void TerminalBackend::DiscardKeys()
{
    // Input sits in three places: the queue, a half-decoded sequence and the kernel's buffer. All
    // are emptied, while a break request already noted stays set.
    keys_.clear();
    decoder_ = KeyDecoder{};
    ::tcflush(tty_.Fd(), TCIFLUSH);
}

bool TerminalBackend::TakeBreakRequest()
{
    // Takes in what has already arrived, so a break typed just before the call counts. Reading the
    // flag clears it.
    Pump(0);
    return std::exchange(breakRequested_, false);
}

void TerminalBackend::Wait(std::uint16_t milliseconds)
{
    // Pump returns early for a key or a signal, so the time left is worked out anew each round;
    // keys that arrive stay queued. A wait of 0 returns without polling.
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return;
        Pump(static_cast<int>(left.count()));
    }
}

// ---- standard output and files ----

IoError TerminalBackend::WriteStdOut(std::span<const std::uint8_t> bytes)
{
    return WriteWhole(STDOUT_FILENO, bytes);
}

FileOpenResult TerminalBackend::CreateFile(std::string_view name)
{
    // A slash would lead into another directory, and a NUL would cut the name short at c_str().
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return FileOpenResult{-1, IoAccessDenied};
    const std::string localName = Cp437NameToUtf8(name);
    // An existing file is emptied; the mode of a new one is reduced by the umask.
    const int fd = ::open(localName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return FileOpenResult{-1, IoErrorFromErrno(errno)};
    return FileOpenResult{fd, IoOk};
}

IoError TerminalBackend::WriteFile(FileHandle file, std::span<const std::uint8_t> bytes)
{
    return WriteWhole(file, bytes);
}

IoError TerminalBackend::CloseFile(FileHandle file)
{
    // Linux has released the descriptor even when close reports EINTR, so that counts as success;
    // a retry could close a descriptor opened since.
    if (::close(file) != 0 && errno != EINTR)
        return IoErrorFromErrno(errno);
    return IoOk;
}

// ---- opening ----

TerminalOpening OpenTerminal(std::string_view programName)
{
    const std::string name(programName);
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return {nullptr, name + ": no terminal: cannot open /dev/tty (" + std::strerror(errno) + ")"};
    // Checked before the backend exists, so a refusal leaves the modes unchanged. A terminal that
    // does not report its size counts as 0 x 0 and is refused too.
    const TerminalSize size = TerminalSizeOf(fd);
    if (size.columns < MinimumColumns || size.rows < MinimumRows) {
        ::close(fd);
        return {nullptr, name + ": the terminal is " + std::to_string(size.columns) + " x " +
                             std::to_string(size.rows) + "; the program needs at least " +
                             std::to_string(MinimumColumns) + " x " + std::to_string(MinimumRows)};
    }
    // From here the descriptor belongs to the backend's tty_, which closes it even when the setup
    // of the signals throws.
    try {
        return {std::make_unique<TerminalBackend>(fd), {}};
    } catch (const std::exception& failure) {
        return {nullptr, name + ": cannot take over the terminal: " + failure.what()};
    }
}

} // namespace wurp
