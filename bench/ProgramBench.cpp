// The built program on a pseudo-terminal: how long the intro takes against
// the sum of its waits, and what a whole application costs in CPU time and
// memory. Figures come from the child's own rusage.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/CourierExample.h"

namespace {

namespace courier = wurp::testing::courier;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Four fades of 63 steps of the standard palette at 10, 25, 10 and 0 ms.
constexpr double IntroWaitSeconds = 2.835;

// The menu is taken as drawn once these bytes have come from the terminal, so they must arrive in
// one unbroken run; an escape sequence between two of the letters would hide the text from the
// search.
constexpr std::string_view LastCaption = " Apply for Other Member";
constexpr std::string_view CourierLabel = "Area Codes you call :";
// ESC O P is F1 as xterm-style terminals send it. It follows the typed answers and ends the input.
const std::string CourierKeys = std::string(courier::Keys) + "\x1bOP";

struct Finished {
    int status = -1;
    // Filled by wait4 for this one child, so the benchmark's own use and that of earlier runs stay
    // out of it.
    rusage usage{};
};

// The program as the only process of a fresh pseudo-terminal of 80 x 25, in
// a working directory of its own.
class ProgramRun {
public:
    ProgramRun()
    {
        // mkdtemp replaces the X's in place, so it needs a writable string, and the real name is
        // only known afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "wurp-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp");
        directory_ = pattern;
        // O_NOCTTY keeps this terminal from becoming the benchmark's own controlling terminal.
        // O_CLOEXEC closes the master in the child at exec, so the program does not hold both
        // ends.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("posix_openpt");
        // ptsname returns a static buffer, so the name is copied, and this is done before the
        // fork.
        const std::string slaveName = ::ptsname(master_);
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        ::ioctl(master_, TIOCSWINSZ, &size);

        // The clock starts before the fork, so creating the process and loading the program count
        // towards the intro time.
        started_ = Clock::now();
        pid_ = ::fork();
        if (pid_ < 0)
            throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::setsid();
            // setsid has made the child a session leader without a terminal, which TIOCSCTTY
            // requires before it can make this one the controlling terminal. The child leaves
            // through _exit, so the parent's copied stdio buffers and exit handlers do not run a
            // second time.
            const int terminal = ::open(slaveName.c_str(), O_RDWR);
            if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0)
                ::_exit(126);
            ::dup2(terminal, 0);
            ::dup2(terminal, 1);
            // Error messages go to /dev/null, so they cannot mix with the output that
            // WaitForOutput searches.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            // Only the child changes directory. The exec comes afterwards, so a relative
            // WURPGEN_PATH would be looked up from the new directory.
            if (::chdir(directory_.c_str()) != 0)
                ::_exit(126);
            ::execl(WURPGEN_PATH, WURPGEN_PATH, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    ~ProgramRun()
    {
        // WaitExit sets pid_ to -1 once the child is reaped. Without this test, kill would be
        // given -1, which signals every process the user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
        // The overload with an error code does not throw for a file that cannot be removed, which
        // matters in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Reads the terminal until `text` has come since the last call; the
    // time at which it came, counted from the start.
    std::chrono::duration<double> WaitForOutput(std::string_view text, std::chrono::seconds timeout = 15s)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            // The search covers everything collected since the last match, so a text split over
            // two reads is still found once its second half is appended.
            const std::size_t at = output_.find(text, seen_);
            if (at != std::string::npos) {
                seen_ = at + text.size();
                return Clock::now() - started_;
            }
            // The cast drops fractions, so less than one whole millisecond left counts as a
            // timeout.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms)
                throw std::runtime_error("timed out waiting for the program's output");
            Pump(static_cast<int>(left.count()));
        }
    }

    void Send(std::string_view bytes)
    {
        // A terminal may accept only part of the bytes, so the rest is offered again until none
        // are left.
        while (!bytes.empty()) {
            const ssize_t written = ::write(master_, bytes.data(), bytes.size());
            if (written <= 0)
                throw std::runtime_error("write to the terminal");
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Reads on until the program has ended; its status and resource use.
    Finished WaitExit(std::chrono::seconds timeout = 15s)
    {
        const auto deadline = Clock::now() + timeout;
        Finished finished;
        int status = 0;
        // WNOHANG makes wait4 return 0 while the child runs. Pumping in between keeps the
        // terminal's buffer drained; otherwise a child with much to write would block and never
        // end.
        while (::wait4(pid_, &status, WNOHANG, &finished.usage) == 0) {
            if (Clock::now() >= deadline)
                throw std::runtime_error("the program did not end");
            Pump(20);
        }
        // The number may be reused after reaping, so the destructor must no longer signal it.
        pid_ = -1;
        // A child ended by a signal gives -1, which no exit status from 0 to 255 can equal.
        finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return finished;
    }

    const std::filesystem::path& Directory() const { return directory_; }

private:
    // Makes at most one read, and returns without data on a timeout or a failed read. The callers
    // loop and keep their own deadlines.
    void Pump(int timeoutMs)
    {
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, timeoutMs) <= 0)
            return;
        char buffer[8192];
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0)
            output_.append(buffer, static_cast<std::size_t>(got));
    }

    std::filesystem::path directory_;
    int master_ = -1;
    pid_t pid_ = -1;
    Clock::time_point started_;
    std::string output_;
    std::size_t seen_ = 0;
};

// For example, 1 s and 250000 us give 1000 + 250 = 1250 ms.
double Milliseconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// The worst of each figure over the iterations.
struct Figures {
    // A figure left at 0 was never measured, and CheckTargets counts it as missed.
    double introSeconds = 0;
    double cpuMilliseconds = 0;
    double peakRssKiB = 0;
};

// From the start to the menu being drawn, with no key pressed.
void IntroWallTime(benchmark::State& state, Figures& figures)
{
    // The try block is the loop's body, so the break in its handler leaves the benchmark loop.
    for (auto _ : state) try {
        ProgramRun run;
        const double seconds = run.WaitForOutput(LastCaption).count();
        state.SetIterationTime(seconds);
        figures.introSeconds = std::max(figures.introSeconds, seconds);
        run.Send("\x1b");
        if (run.WaitExit().status != 0)
            state.SkipWithError("the program did not end with status 0 after Esc");
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        break;
    }
    // Uses the worst run, not the mean: 2.9 s against 2.835 s gives about 1.023.
    state.counters["ratio_to_waits"] = figures.introSeconds / IntroWaitSeconds;
}

// A whole application: the full intro, the Courier form typed in, the save
// and the closing screen. The iteration time is the child's CPU time.
void FullRunCpuAndMemory(benchmark::State& state, Figures& figures)
{
    for (auto _ : state) try {
        ProgramRun run;
        run.WaitForOutput(LastCaption);
        // Cursor down and Enter choose the second menu entry. The answers are held back until the
        // form's label has come.
        run.Send("\x1b[B\r");
        run.WaitForOutput(CourierLabel);
        run.Send(CourierKeys);
        const Finished finished = run.WaitExit();
        // The file has to be looked for while run is alive, because its destructor removes the
        // directory.
        if (finished.status != 0 || !std::filesystem::exists(run.Directory() / "BY-WURP.APP")) {
            state.SkipWithError("the application was not saved");
            break;
        }
        // User and system time together, in milliseconds; SetIterationTime takes seconds, hence
        // the division below.
        const double cpuMs = Milliseconds(finished.usage.ru_utime) + Milliseconds(finished.usage.ru_stime);
        state.SetIterationTime(cpuMs / 1e3);
        figures.cpuMilliseconds = std::max(figures.cpuMilliseconds, cpuMs);
        // Linux reports ru_maxrss in KiB, so it needs no conversion.
        figures.peakRssKiB = std::max(figures.peakRssKiB, static_cast<double>(finished.usage.ru_maxrss));
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        break;
    }
    state.counters["peak_rss_KiB"] = figures.peakRssKiB;
}

// Prints each figure against its target; 1 when one is missed.
int CheckTargets(const Figures& figures)
{
    struct Row {
        const char* name;
        double value;
        double limit;
        const char* unit;
    };
    // The intro may take 5 % longer than its waits: 1.05 * 2.835 is about 2.977 s.
    const Row rows[] = {
        {"intro wall time", figures.introSeconds, 1.05 * IntroWaitSeconds, "s"},
        {"full run CPU", figures.cpuMilliseconds, 50, "ms"},
        {"peak resident", figures.peakRssKiB, 4096, "KiB"},
    };
    int missed = 0;
    std::printf("\n%-16s %10s %10s  %s\n", "figure", "worst", "target", "");
    for (const Row& row : rows) {
        // The test for more than 0 makes a benchmark that was filtered out or failed early count
        // as missed, not as a perfect result.
        const bool met = row.value > 0 && row.value <= row.limit;
        missed += met ? 0 : 1;
        std::printf("%-16s %10.3f %10.3f  %s %s\n", row.name, row.value, row.limit, row.unit,
                    met ? "met" : "MISSED");
    }
    std::printf("(the intro's waits add up to %.3f s)\n", IntroWaitSeconds);
    return missed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The lambdas hold a reference to this object and fill it during RunSpecifiedBenchmarks, so it
    // must outlive that call, and CheckTargets must come after it.
    Figures figures;
    benchmark::RegisterBenchmark("IntroWallTime", [&figures](benchmark::State& state) {
        IntroWallTime(state, figures);
    })->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FullRunCpuAndMemory", [&figures](benchmark::State& state) {
        FullRunCpuAndMemory(state, figures);
    })->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return CheckTargets(figures);
}
