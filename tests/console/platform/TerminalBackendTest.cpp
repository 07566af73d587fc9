/*
 * Runs TerminalBackend on the slave side of a pseudo-terminal, while Pty types keys and collects
 * output on the master side. Data takes a moment to cross in either direction, so the tests poll
 * with Eventually and WaitForOutput. Signals are sent to the test process itself, but the crash
 * and stop tests fork a child, since there the process dies or stops. Backstops end reads that
 * were never woken, so a fault shows up as a failure and not as a hang. The file tests work in a
 * temporary directory that becomes the current one.
 */
#include "console/platform/TerminalBackend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

#include "console/ProgramEnd.h"

namespace wurp::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr Keystroke Enter{13, 0x1C};
constexpr Keystroke Esc{27, 0x01};
constexpr Keystroke Up{224, 0x48};
constexpr Keystroke LetterA{'a', 0x1E};
// A Keystroke carries no break flag, so a break read as a key is just the pair 0,0. The request
// itself is asked for with TakeBreakRequest.
constexpr Keystroke Break{0, 0};

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Unblocks a test whose blocked read the backend failed to wake: unless
// destroyed first, it runs `rescue` after a while, which makes the read
// return something the test does not expect.
class Backstop {
public:
    explicit Backstop(std::function<void()> rescue, std::chrono::milliseconds after = 3s)
        : thread_([this, after, rescue = std::move(rescue)] {
              std::unique_lock lock(mutex_);
              // The predicate covers spurious wake-ups and a cancellation that comes before the
              // wait begins. The result is false only when the time ran out without one.
              if (!cancel_.wait_for(lock, after, [this] { return cancelled_; }))
                  rescue();
          })
    {
    }
    ~Backstop()
    {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, so the thread can't miss it between testing the flag and going
            // to sleep. The join then makes sure that rescue is not running once the objects it
            // refers to go away.
            cancelled_ = true;
        }
        cancel_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable cancel_;
    bool cancelled_ = false;
    // Declared last so that the mutex, the condition and the flag exist before the thread starts
    // using them.
    std::thread thread_;
};

// A pseudo-terminal whose slave side the backend takes over; everything the
// backend writes is collected from the master side by a reader thread.
class Pty {
public:
    explicit Pty(int columns = 80, int rows = 25)
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(master_);
        ::unlockpt(master_);
        slaveName_ = ::ptsname(master_);
        // The size is set before a backend can open the terminal, so its first look finds the
        // wanted one.
        SetSize(columns, rows);
        // Records the modes before any backend changes them, as the reference for ModesAsFound.
        const int slave = OpenSlave();
        ::tcgetattr(slave, &original_);
        ::close(slave);
        ::pipe2(stop_, O_CLOEXEC);
        // Started in the body, when the descriptors are open and the mutex and output declared
        // after it are constructed.
        reader_ = std::thread([this] { Read(); });
    }

    ~Pty()
    {
        // The reader has to end before the master is closed, or it would go on polling a
        // descriptor number that may have been given out again.
        StopReading();
        if (master_ >= 0)
            ::close(master_);
    }

    // The caller owns the descriptor. O_NOCTTY keeps the pseudo-terminal from becoming the
    // controlling terminal of the test process, so the kernel sends the process no signals on its
    // behalf.
    int OpenSlave() const { return ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC); }

    void SetSize(int columns, int rows)
    {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master_, TIOCSWINSZ, &size);
    }

    void Type(std::string_view bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

    std::string Output()
    {
        std::lock_guard lock(mutex_);
        return output_;
    }

    // Waits until the output holds `text` after `from`; returns where it starts.
    std::size_t WaitForOutput(std::string_view text, std::size_t from = 0, std::chrono::milliseconds timeout = 2s)
    {
        // Looks again every 5 ms until the deadline. A failed search returns npos, and `from` lets
        // a test skip output that came before a known point.
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            const std::size_t at = Output().find(text, from);
            if (at != std::string::npos)
                return at;
            std::this_thread::sleep_for(5ms);
        }
        return std::string::npos;
    }

    // Modes belong to the terminal and not to a descriptor, so a newly opened one shows what the
    // backend has set.
    termios Modes() const
    {
        const int slave = OpenSlave();
        termios now{};
        ::tcgetattr(slave, &now);
        ::close(slave);
        return now;
    }

    // Compares the four flag words only, not the control characters or the speeds.
    bool ModesAsFound() const
    {
        const termios now = Modes();
        return now.c_iflag == original_.c_iflag && now.c_oflag == original_.c_oflag &&
               now.c_cflag == original_.c_cflag && now.c_lflag == original_.c_lflag;
    }

    // Closes the master side: the terminal hangs up.
    void HangUp()
    {
        StopReading();
        ::close(master_);
        master_ = -1;
    }

private:
    void Read()
    {
        // The second descriptor is the stop pipe. A byte in it ends the loop even when the
        // terminal is silent.
        pollfd fds[2] = {{master_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        while (::poll(fds, 2, -1) >= 0 && (fds[1].revents & POLLIN) == 0) {
            char buffer[4096];
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            // On Linux the read fails while no slave descriptor is open. That is no reason to
            // stop, because a backend may open one later.
            if (got <= 0)
                continue;
            std::lock_guard lock(mutex_);
            output_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    void StopReading()
    {
        // Makes a second call harmless, as happens when the destructor runs after HangUp.
        if (!reader_.joinable())
            return;
        [[maybe_unused]] ssize_t written = ::write(stop_[1], "x", 1);
        reader_.join();
        ::close(stop_[0]);
        ::close(stop_[1]);
    }

    int master_ = -1;
    std::string slaveName_;
    termios original_{};
    int stop_[2] = {-1, -1};
    std::thread reader_;
    std::mutex mutex_;
    std::string output_;
    // Any read still blocked then ends the test with status 143.
    Backstop backstop_{[] { ::kill(::getpid(), SIGTERM); }, 10s};
};

// Turns the ProgramEnd that a backend call throws into its status. An empty result means that the
// body returned normally, which is different from ending with status 0. Other exceptions pass
// through.
std::optional<int> EndStatus(const std::function<void()>& body)
{
    try {
        body();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return std::nullopt;
}

// Asks again until the answer comes: typed bytes reach the terminal's input
// a moment after they are written.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 2s)
{
    const auto deadline = Clock::now() + timeout;
    // The condition is asked at least once and not again after it holds, so it may be a call that
    // consumes something, such as TakeBreakRequest.
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Sends `signalNumber` to this process after a while, from another thread.
std::thread SignalLater(int signalNumber, std::chrono::milliseconds after = 30ms)
{
    // The values are copied into the thread, which outlives this call. The caller has to join it.
    return std::thread([=] {
        std::this_thread::sleep_for(after);
        ::kill(::getpid(), signalNumber);
    });
}

ScreenBuffer ScreenWith(std::string_view text)
{
    ScreenBuffer screen;
    for (std::size_t i = 0; i < text.size(); ++i)
        screen.At(static_cast<int>(i) + 1, 1) = Cell{static_cast<std::uint8_t>(text[i]), 0x1F};
    return screen;
}

// ---- taking the terminal and handing it back ----

TEST(TerminalBackend, TakesTheTerminalIntoRawModeAndHandsItBackOnceAtTheEnd)
{
    Pty pty;
    {
        TerminalBackend backend(pty.OpenSlave());
        const termios raw = pty.Modes();
        // Without ISIG, Ctrl-C arrives as byte 3 and raises no signal. Without ICANON, bytes
        // arrive at once and not line by line.
        EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
        // With ICRNL the Enter key would arrive as LF, and with ISTRIP the top bit of UTF-8 bytes
        // would be lost.
        EXPECT_EQ(raw.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
        EXPECT_NE(pty.WaitForOutput("\x1b[?7l"), std::string::npos);
        EXPECT_NE(pty.WaitForOutput("\x1b[?25h"), std::string::npos);

        backend.Show(ScreenWith("WURP"), CursorPosition{5, 3});
        backend.End(0, {});
        EXPECT_TRUE(pty.ModesAsFound());
        // Colours, wrapping and the cursor's visibility are put back first, then its place. The
        // sequence names the row first, so column 5, row 3 becomes 3;5.
        EXPECT_NE(pty.WaitForOutput("\x1b[0m\x1b[?7h\x1b[?25h\x1b[3;5H"), std::string::npos);
    }
    // The destructor has run after End by now. The pause lets anything it might have sent arrive
    // before the output is searched for a second hand-back.
    std::this_thread::sleep_for(20ms);
    const std::string output = pty.Output();
    EXPECT_EQ(output.find("\x1b[?7h"), output.rfind("\x1b[?7h")) << "handed back twice";
    EXPECT_TRUE(pty.ModesAsFound());
}

TEST(TerminalBackend, RawModeKeepsOutputProcessingAsFound)
{
    Pty pty;
    const termios before = pty.Modes();
    TerminalBackend backend(pty.OpenSlave());
    EXPECT_EQ(pty.Modes().c_oflag, before.c_oflag);
}

TEST(TerminalBackend, DestroyedWithoutAnEndStillHandsTheTerminalBack)
{
    Pty pty;
    {
        TerminalBackend backend(pty.OpenSlave());
        backend.Show(ScreenWith("x"), CursorPosition{2, 1});
    }
    EXPECT_TRUE(pty.ModesAsFound());
    EXPECT_NE(pty.WaitForOutput("\x1b[0m\x1b[?7h\x1b[?25h\x1b[1;2H"), std::string::npos);
}

TEST(TerminalBackend, TheReportFollowsTheHandBack)
{
    Pty pty;
    const int slave = pty.OpenSlave();
    // The report goes to standard output, which is pointed at the pseudo-terminal for the life of
    // the backend and then put back for the test's own messages.
    const int savedStdOut = ::dup(STDOUT_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    {
        TerminalBackend backend(slave);
        EXPECT_TRUE(backend.StdOutIsTerminal());
        backend.End(5, "Runtime error 005 at 0003:0010.\r\n");
    }
    ::dup2(savedStdOut, STDOUT_FILENO);
    ::close(savedStdOut);

    const std::size_t handBack = pty.WaitForOutput("\x1b[?7h");
    ASSERT_NE(handBack, std::string::npos);
    // Searching from the hand-back onwards is what proves the order.
    EXPECT_NE(pty.WaitForOutput("Runtime error 005 at 0003:0010.", handBack), std::string::npos);
}

// ---- keys ----

TEST(TerminalBackend, ReadsTypedKeysInOrderAndKeyWaitingConsumesNothing)
{
    Pty pty;
    TerminalBackend backend(pty.OpenSlave());
    EXPECT_FALSE(backend.KeyWaiting());

    pty.Type("a\r\x1b[A");
    EXPECT_TRUE(Eventually([&] { return backend.KeyWaiting(); }));
    // Asked a second time to show that the first call took nothing from the queue.
    EXPECT_TRUE(backend.KeyWaiting());
    EXPECT_EQ(backend.ReadKeystroke(), LetterA);
    EXPECT_EQ(backend.ReadKeystroke(), Enter);
    EXPECT_EQ(backend.ReadKeystroke(), Up);
    EXPECT_FALSE(backend.KeyWaiting());
}

TEST(TerminalBackend, ALoneEscapeBecomesEscAfterFiftyMilliseconds)
{
    Pty pty;
    TerminalBackend backend(pty.OpenSlave());

    pty.Type("\x1b");
    // Shorter than the 50 ms for which an ESC is held, so the backend can't yet tell whether a
    // sequence follows.
    std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(backend.KeyWaiting()) << "could still begin a sequence";
    EXPECT_EQ(backend.ReadKeystroke(), Esc);

    // An escape sequence split across reads stays one key.
    pty.Type("\x1b[");
    std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(backend.KeyWaiting());
    // Comes within the holding time, so the three bytes must join into one key although they were
    // read apart.
    pty.Type("A");
    EXPECT_EQ(backend.ReadKeystroke(), Up);
    EXPECT_FALSE(backend.KeyWaiting());
}

TEST(TerminalBackend, CtrlCIsABreakRequestAndWakesAWaitingReader)
{
    Pty pty;
    TerminalBackend backend(pty.OpenSlave());
    EXPECT_FALSE(backend.TakeBreakRequest());

    pty.Type("\x03");
    EXPECT_TRUE(Eventually([&] { return backend.TakeBreakRequest(); }));
    EXPECT_FALSE(backend.TakeBreakRequest()) << "taken once";
    // Taking the request doesn't remove the key. The break still stands in the queue, where it
    // wakes a program that waits for input.
    EXPECT_EQ(backend.ReadKeystroke(), Break);
}

TEST(TerminalBackend, SigintIsABreakRequestAndWakesABlockedRead)
{
    Pty pty;
    TerminalBackend backend(pty.OpenSlave());
    std::thread sender = SignalLater(SIGINT);
    const Keystroke key = [&] {
        // Lives only as long as the read. If the signal fails to wake it, the typed z does so
        // after three seconds, and the comparison with Break fails.
        Backstop backstop([&] { pty.Type("z"); });
        return backend.ReadKeystroke();
    }();
    sender.join();
    EXPECT_EQ(key, Break);
    EXPECT_TRUE(backend.TakeBreakRequest());
}

TEST(TerminalBackend, DiscardKeysDropsQueuedAndUnreadInput)
{
    Pty pty;
    TerminalBackend backend(pty.OpenSlave());
    pty.Type("ab");
    ASSERT_TRUE(Eventually([&] { return backend.KeyWaiting(); }));
    // The first two keys have already been seen by the backend, while these bytes may still lie
    // unread in the terminal. The last two begin a sequence, so DiscardKeys has to clear the
    // decoder too.
    pty.Type("cd\x1b[");
    std::this_thread::sleep_for(20ms);
    backend.DiscardKeys();
    EXPECT_FALSE(backend.KeyWaiting());

    pty.Type("A");
    // Were ESC [ still held, this A would complete it and come out as Up.
    EXPECT_EQ(backend.ReadKeystroke(), (Keystroke{'A', 0x1E})) << "no held half sequence";
}

// ---- waiting ----

TEST(TerminalBackend, WaitSleepsItsTimeAndKeepsKeysTypedMeanwhile)
{
    Pty pty;
    TerminalBackend backend(pty.OpenSlave());
    std::thread typist([&] {
        std::this_thread::sleep_for(20ms);
        // Both bytes arrive about 100 ms before the wait is over. They must neither shorten it nor
        // get lost.
        pty.Type("a\x03");
    });
    const auto start = Clock::now();
    backend.Wait(120);
    const auto waited = Clock::now() - start;
    typist.join();

    EXPECT_GE(waited, 120ms);
    EXPECT_TRUE(backend.TakeBreakRequest()) << "the break typed during the wait is noted";
    EXPECT_EQ(backend.ReadKeystroke(), LetterA);
    EXPECT_EQ(backend.ReadKeystroke(), Break);
}

TEST(TerminalBackend, WaitSleepsOnThroughAnInterruption)
{
    Pty pty;
    TerminalBackend backend(pty.OpenSlave());
    // The signal interrupts the sleep after about 20 ms, and the rest of the 100 ms still has to
    // pass.
    std::thread sender = SignalLater(SIGWINCH, 20ms);
    const auto start = Clock::now();
    backend.Wait(100);
    const auto waited = Clock::now() - start;
    sender.join();
    EXPECT_GE(waited, 100ms);
}

// ---- ending signals ----

struct EndingSignal {
    int signalNumber;
    // The expected status is 128 plus the signal number, as shells report it: SIGTERM is 15 and
    // gives 143.
    int status;
};

class TerminalBackendEndingSignal : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(TerminalBackendEndingSignal, WakesABlockedReadAndEndsWith128PlusTheSignal)
{
    Pty pty;
    TerminalBackend backend(pty.OpenSlave());
    std::thread sender = SignalLater(GetParam().signalNumber);
    const std::optional<int> status = EndStatus([&] {
        // If the signal doesn't end the read, the z makes it return normally, and EndStatus gives
        // an empty result that matches no status.
        Backstop backstop([&] { pty.Type("z"); });
        backend.ReadKeystroke();
    });
    sender.join();
    EXPECT_EQ(status, GetParam().status);
}

TEST_P(TerminalBackendEndingSignal, EndsAWait)
{
    Pty pty;
    TerminalBackend backend(pty.OpenSlave());
    std::thread sender = SignalLater(GetParam().signalNumber);
    const auto start = Clock::now();
    const std::optional<int> status = EndStatus([&] { backend.Wait(5000); });
    sender.join();
    EXPECT_EQ(status, GetParam().status);
    EXPECT_LT(Clock::now() - start, 4s) << "the signal, not the end of the wait, ends it";
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalBackendEndingSignal,
                         ::testing::Values(EndingSignal{SIGTERM, 143}, EndingSignal{SIGHUP, 129},
                                           EndingSignal{SIGQUIT, 131}));

TEST(TerminalBackend, AHungUpTerminalEndsABlockedRead)
{
    Pty pty;
    TerminalBackend backend(pty.OpenSlave());
    std::thread hangUp([&] {
        std::this_thread::sleep_for(30ms);
        // The terminal is not the controlling one, so no SIGHUP is sent. The backend has to notice
        // the hang-up at the descriptor, and it ends with the same 129.
        pty.HangUp();
    });
    const std::optional<int> status = EndStatus([&] { backend.ReadKeystroke(); });
    hangUp.join();
    EXPECT_EQ(status, 129);
}

// ---- the screen's size ----

TEST(TerminalBackend, RepaintsAfterAResizeAndSendsNothingWhileTooSmall)
{
    Pty pty;
    TerminalBackend backend(pty.OpenSlave());
    backend.Show(ScreenWith("HELLO"), CursorPosition{1, 2});
    const std::size_t first = pty.WaitForOutput("HELLO");
    ASSERT_NE(first, std::string::npos);

    // One column too narrow. Changing the size brings no SIGWINCH here, since this is not the
    // controlling terminal, so the test raises it.
    pty.SetSize(79, 25);
    ::raise(SIGWINCH);
    EXPECT_FALSE(backend.KeyWaiting());
    backend.Show(ScreenWith("WORLD"), CursorPosition{1, 2});
    std::this_thread::sleep_for(30ms);
    // Marks where the repaint has to begin, so the clear from the first frame isn't mistaken for
    // the new one.
    const std::size_t sentWhileSmall = pty.Output().size();
    EXPECT_EQ(pty.Output().find("WORLD"), std::string::npos);

    pty.SetSize(100, 30);
    ::raise(SIGWINCH);
    EXPECT_FALSE(backend.KeyWaiting());
    // No Show follows the enlargement, so the text must come from the screen that was handed over
    // while the terminal was too small.
    const std::size_t repaint = pty.WaitForOutput("WORLD", sentWhileSmall);
    ASSERT_NE(repaint, std::string::npos);
    EXPECT_NE(pty.Output().find("\x1b[2J", sentWhileSmall), std::string::npos) << "the whole terminal is cleared";
}

// ---- a crash and a stop, in a child process ----

// The child's wait status once it has ended (or stopped, with WUNTRACED);
// a child that takes too long is killed.
int AwaitChild(pid_t child, int options = 0)
{
    const auto deadline = Clock::now() + 5s;
    int status = 0;
    // With WNOHANG the call returns 0 while the child has nothing to report, which lets the loop
    // watch the deadline. A child killed for being late shows SIGKILL in its status, and the
    // tests' checks on the status fail.
    while (::waitpid(child, &status, options | WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    return status;
}

// Runs `body` in a child in a process group of its own; returns its wait status.
int RunChild(const std::function<void()>& body, const std::function<void(pid_t)>& whileRunning = {})
{
    // Only the calling thread exists in the child. The reader and the backstop of a Pty stay in
    // the parent, which goes on collecting the output.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        // SIGTSTP doesn't stop a process in an orphaned process group. The child's own group has
        // its parent in another group of the same session, so the stop takes effect.
        body();
        ::_exit(0);
    }
    if (whileRunning)
        whileRunning(child);
    return AwaitChild(child);
}

class TerminalBackendCrash : public ::testing::TestWithParam<int> {};

TEST_P(TerminalBackendCrash, HandsTheTerminalBackAndDiesOfTheSignal)
{
    Pty pty;
    const int signalNumber = GetParam();
    const int status = RunChild([&] {
        TerminalBackend backend(pty.OpenSlave());
        backend.Show(ScreenWith("CRASH"), CursorPosition{7, 4});
        ::raise(signalNumber);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    // The child must still die of the signal itself after the hand-back, so that its parent sees
    // the real cause and not an exit status.
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_TRUE(pty.ModesAsFound());
    // The leading CAN makes the terminal drop a sequence that the crash may have cut off, so the
    // hand-back isn't read as part of it.
    EXPECT_NE(pty.WaitForOutput("\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[4;7H"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalBackendCrash, ::testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL));

TEST(TerminalBackend, AStopHandsTheTerminalBackAndAContinueTakesItAgainAndRepaints)
{
    Pty pty;
    bool handedBackWhileStopped = false;
    bool rawAgainAfterContinue = false;
    const int status = RunChild(
        [&] {
            TerminalBackend backend(pty.OpenSlave());
            backend.Show(ScreenWith("STOPPED"), CursorPosition{1, 2});
            ::raise(SIGTSTP);
            // The child is running again here, and this call gives the backend an occasion to take
            // the terminal back and repaint.
            backend.KeyWaiting();
            // Keeps the terminal in raw mode long enough for the parent to look at it before End
            // restores the modes.
            backend.Wait(200);
            backend.End(0, {});
        },
        [&](pid_t child) {
            // WUNTRACED makes waitpid report a stopped child as well as an ended one.
            const int stopped = AwaitChild(child, WUNTRACED);
            handedBackWhileStopped = WIFSTOPPED(stopped) && pty.ModesAsFound();
            // The hand-back divides the first painting from the repaint, so the text found behind
            // it was sent after the continue.
            const std::size_t before = pty.WaitForOutput("\x1b[?7h");
            ::kill(child, SIGCONT);
            rawAgainAfterContinue = pty.WaitForOutput("STOPPED", before) != std::string::npos &&
                                    (pty.Modes().c_lflag & ICANON) == 0;
        });
    EXPECT_TRUE(handedBackWhileStopped);
    EXPECT_TRUE(rawAgainAfterContinue);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(pty.ModesAsFound());
}

// ---- standard output and files ----

class InScratchDirectory : public ::testing::Test {
protected:
    InScratchDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "wurp-backend-XXXXXX").string();
        // mkdtemp writes the final name into the pattern itself, so it needs a string that can be
        // changed.
        directory_ = ::mkdtemp(pattern.data());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(directory_);
    }
    ~InScratchDirectory() override
    {
        // Leaves the directory before deleting it. The current directory belongs to the whole
        // process and would affect later tests.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(directory_);
    }

    static std::string Contents(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Declared before the backend and therefore destroyed after it, so the terminal still exists
    // when the backend hands it back.
    Pty pty_;
    TerminalBackend backend_{pty_.OpenSlave()};
    std::filesystem::path directory_;
    std::filesystem::path previous_;
};

TEST_F(InScratchDirectory, AFileNameIsStoredAsUtf8AndTheContentStaysCp437)
{
    const FileOpenResult opened = backend_.CreateFile("\x82-WURP.APP");
    ASSERT_EQ(opened.error, IoOk);
    EXPECT_EQ(backend_.WriteFile(opened.handle, Bytes("\x82t\xe9\r\n")), IoOk);
    EXPECT_EQ(backend_.CloseFile(opened.handle), IoOk);

    // Byte 0x82 is é in code page 437. In the name it becomes C3 A9, while the same byte in the
    // content is stored as it is.
    EXPECT_EQ(Contents(directory_ / "\xc3\xa9-WURP.APP"), "\x82t\xe9\r\n");
    // Exactly one entry shows that no second file was made under the unconverted name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_), {}), 1);
}

TEST_F(InScratchDirectory, CreatingEmptiesAnExistingFileWithTheUsualPermissions)
{
    // The temporary stream closes at the end of the statement. Its text is longer than "new", so
    // any remainder would show.
    std::ofstream(directory_ / "AB-WURP.APP") << "an older, longer application";
    // Fixes the mask so that the permissions don't depend on who runs the test: 0666 without 022
    // leaves 0644. The mask is process-wide and is put back each time.
    const mode_t previousMask = ::umask(022);
    const FileOpenResult opened = backend_.CreateFile("AB-WURP.APP");
    ::umask(previousMask);
    ASSERT_EQ(opened.error, IoOk);
    EXPECT_EQ(backend_.WriteFile(opened.handle, Bytes("new")), IoOk);
    EXPECT_EQ(backend_.CloseFile(opened.handle), IoOk);

    EXPECT_EQ(Contents(directory_ / "AB-WURP.APP"), "new");
    ::umask(022);
    const FileOpenResult fresh = backend_.CreateFile("A-WURP.APP");
    ::umask(previousMask);
    ASSERT_EQ(fresh.error, IoOk);
    backend_.CloseFile(fresh.handle);
    struct stat info {};
    ::stat((directory_ / "A-WURP.APP").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(InScratchDirectory, RefusedNamesGiveAccessDeniedAndCreateNothing)
{
    std::filesystem::create_directory(directory_ / "AB-WURP.APP");
    // A directory holds the first name, the second contains a slash, and the third has a zero
    // byte. Its length of 11 is given because the literal would otherwise end after the A.
    for (std::string_view name : {std::string_view("AB-WURP.APP"), std::string_view("A/-WURP.APP"),
                                  std::string_view("A\0-WURP.APP", 11)}) {
        const FileOpenResult opened = backend_.CreateFile(name);
        EXPECT_EQ(opened.error, IoAccessDenied) << name;
    }
    // The one entry is the directory made above.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_), {}), 1);
}

TEST_F(InScratchDirectory, AFullDiskIsError101)
{
    // /dev/full can be opened, but each write to it fails with ENOSPC.
    std::filesystem::create_symlink("/dev/full", directory_ / "AB-WURP.APP");
    const FileOpenResult opened = backend_.CreateFile("AB-WURP.APP");
    ASSERT_EQ(opened.error, IoOk);
    const IoError written = backend_.WriteFile(opened.handle, Bytes("application"));
    const IoError closed = backend_.CloseFile(opened.handle);
    // The error may show up when writing or only when closing, so the first one found is compared.
    EXPECT_EQ(written != IoOk ? written : closed, IoDiskFull);
}

TEST_F(InScratchDirectory, AClosedStandardOutputIsAnErrorNotADeath)
{
    int pipeFds[2];
    // With the read end closed, a write raises SIGPIPE, whose default action would end the whole
    // test process.
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);
    const int savedStdOut = ::dup(STDOUT_FILENO);
    ::dup2(pipeFds[1], STDOUT_FILENO);
    const IoError error = backend_.WriteStdOut(Bytes("picture"));
    ::dup2(savedStdOut, STDOUT_FILENO);
    ::close(savedStdOut);
    ::close(pipeFds[1]);
    EXPECT_NE(error, IoOk);
    EXPECT_FALSE(backend_.StdOutIsTerminal());
}

TEST_F(InScratchDirectory, StandardOutputToAFileGetsTheBytesUnchanged)
{
    const int file = ::open((directory_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int savedStdOut = ::dup(STDOUT_FILENO);
    ::dup2(file, STDOUT_FILENO);
    // An escape sequence, a byte above 0x7F and a CR LF must all pass without conversion to UTF-8
    // or changed line ends.
    const IoError error = backend_.WriteStdOut(Bytes("\x1b[2J\xdb\r\n"));
    ::dup2(savedStdOut, STDOUT_FILENO);
    ::close(savedStdOut);
    ::close(file);
    EXPECT_EQ(error, IoOk);
    EXPECT_EQ(Contents(directory_ / "out"), "\x1b[2J\xdb\r\n");
}

} // namespace
} // namespace wurp::testing
