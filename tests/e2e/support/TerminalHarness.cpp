/*
 * Runs a program on a pseudo-terminal, or without one, and keeps a libvterm screen of what it
 * draws so that tests can read cells, colours and cursor. The constructor makes a temporary
 * directory, feeds the earlier output to the emulator and forks the program into that directory.
 * Nothing is read in the background: Pump moves waiting bytes into the raw records and the
 * emulator, and the waiting methods call it in a loop. Reap notes the program's end and drains the
 * rest, so a test sees the state as of the last pump.
 */
#include "support/TerminalHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace wurp::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it has to be called before anything else can change it.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error("terminal harness: " + what + ": " + std::strerror(errno));
}

// Encodes one code point in one to four bytes: U+2554 takes the third branch and becomes E2 95 94.
void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void WriteAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail("write to the terminal");
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Never negative, because poll takes a negative timeout as waiting without end.
std::chrono::milliseconds Remaining(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

// libvterm answers terminal queries through this; they go back as input.
void AnswerQuery(const char* bytes, std::size_t size, void* user)
{
    WriteAll(*static_cast<int*>(user), bytes, size);
}

} // namespace

TerminalHarness::TerminalHarness(TerminalOptions options) : columns_(options.columns), rows_(options.rows)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "wurp-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        Fail("mkdtemp");
    directory_ = pattern;

    vterm_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    // Static, because libvterm keeps the pointer to this table instead of copying it.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = [](VTermProp prop, VTermValue* value, void* user) -> int {
            if (prop == VTERM_PROP_CURSORVISIBLE)
                static_cast<TerminalHarness*>(user)->cursorVisible_ = value->boolean != 0;
            return 1;
        };
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
    // Goes straight to the emulator, so it lies under whatever the program draws but is not part
    // of output_.
    Feed(options.earlierOutput.data(), options.earlierOutput.size());

    Start(options);
}

TerminalHarness::~TerminalHarness()
{
    // The child made itself a session and group leader with setsid, so the negative pid reaches
    // its own children too. Reap pumps the descriptors and therefore comes before they are closed.
    if (running_) {
        ::kill(-pid_, SIGKILL);
        Reap(true);
    }
    for (int fd : {master_, slave_, stdErrPipe_}) {
        if (fd >= 0)
            ::close(fd);
    }
    if (vterm_ != nullptr)
        vterm_free(vterm_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

void TerminalHarness::Start(const TerminalOptions& options)
{
    std::string slaveName;
    if (!options.withoutTerminal) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            Fail("posix_openpt");
        slaveName = ::ptsname(master_);
        // Held open so that the modes can be read after the program has ended.
        slave_ = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0)
            Fail("open " + slaveName);
        // Size and modes are settled before the fork: the program may ask for the size at once,
        // and may change the modes that ModesRestored later compares.
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns_);
        size.ws_row = static_cast<unsigned short>(rows_);
        ::ioctl(master_, TIOCSWINSZ, &size);
        ::tcgetattr(slave_, &modesBefore_);
        vterm_output_set_callback(vterm_, AnswerQuery, &master_);
    }

    // Both ends close on exec; the copy that dup2 puts on descriptor 2 does not inherit that flag
    // and stays open in the program.
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
        Fail("pipe");
    stdErrPipe_ = errPipe[0];

    std::vector<std::string> argumentStore{options.program};
    argumentStore.insert(argumentStore.end(), options.arguments.begin(), options.arguments.end());
    // These pointers lead into argumentStore, which must not change or go away before exec. This
    // and the paths below are prepared before the fork, since the child may not allocate memory.
    std::vector<char*> argv;
    for (std::string& argument : argumentStore)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string stdOutPath = options.stdOutFile ? (directory_ / *options.stdOutFile).string() : "/dev/null";
    // Without a terminal and without a file name, standard output goes to /dev/null.
    const bool stdOutToFile = options.stdOutFile.has_value() || options.withoutTerminal;
    const std::string workDir = directory_.string();

    pid_ = ::fork();
    if (pid_ < 0)
        Fail("fork");
    if (pid_ == 0) {
        // Only async-signal-safe calls from here to exec.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // Ignored signals and the signal mask survive exec, so the test runner's settings would
        // otherwise reach the program.
        for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH})
            ::signal(sig, SIG_DFL);
        ::setsid();
        // The new session has no controlling terminal yet. TIOCSCTTY makes the pseudo-terminal
        // that one, so /dev/tty leads to it; with /dev/null instead, the session keeps none and
        // opening /dev/tty fails.
        int terminal = -1;
        if (!options.withoutTerminal) {
            terminal = ::open(slaveName.c_str(), O_RDWR);
            if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0)
                ::_exit(126);
        } else {
            terminal = ::open("/dev/null", O_RDWR);
        }
        ::dup2(terminal, 0);
        if (stdOutToFile) {
            const int out = ::open(stdOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
        } else {
            ::dup2(terminal, 1);
        }
        ::dup2(errPipe[1], 2);
        // Files the program writes by relative name land in directory_, where Files and FileBytes
        // look.
        if (::chdir(workDir.c_str()) != 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    // With the parent's write end closed, the error pipe reports its end once the last process
    // holding it is gone.
    running_ = true;
}

void TerminalHarness::Feed(const char* bytes, std::size_t size)
{
    if (size > 0)
        vterm_input_write(vterm_, bytes, size);
    vterm_screen_flush_damage(screen_);
}

// Waits up to `timeout` for output and takes at most one buffer from each stream. An interrupted
// or expired poll just returns, so callers loop against their own deadline.
void TerminalHarness::Pump(std::chrono::milliseconds timeout)
{
    // poll skips negative descriptors, so a missing terminal or an already closed error pipe needs
    // no special case.
    pollfd fds[2] = {{master_, POLLIN, 0}, {stdErrPipe_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(timeout.count()));
    if (ready <= 0)
        return;
    char buffer[4096];
    if (fds[0].revents & POLLIN) {
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) {
            output_.append(buffer, static_cast<std::size_t>(got));
            Feed(buffer, static_cast<std::size_t>(got));
        }
    }
    // A pipe closed at the other end may report POLLHUP without POLLIN. Reading it then gives 0,
    // and dropping the descriptor keeps later polls from returning at once each time.
    if (fds[1].revents & (POLLIN | POLLHUP)) {
        const ssize_t got = ::read(stdErrPipe_, buffer, sizeof buffer);
        if (got > 0) {
            stdErr_.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            ::close(stdErrPipe_);
            stdErrPipe_ = -1;
        }
    }
}

void TerminalHarness::Reap(bool block)
{
    // A pid may be waited for only once; after that it can belong to another process.
    if (!running_)
        return;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (done != pid_)
        return;
    running_ = false;
    if (WIFEXITED(status))
        exitStatus_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        killedBy_ = WTERMSIG(status);
    // Whatever the program wrote before it ended is still in the pipes.
    for (;;) {
        // One pump takes at most 4096 bytes from each stream, so 10000 bytes need at least three
        // rounds, and a round that adds nothing ends the loop.
        const std::size_t before = output_.size() + stdErr_.size();
        Pump(std::chrono::milliseconds(0));
        if (output_.size() + stdErr_.size() == before)
            break;
    }
}

void TerminalHarness::Send(std::string_view bytes)
{
    // A program that falls behind stops reading its keys once it blocks on
    // output nobody reads: the output is read while the input waits for room.
    const int flags = ::fcntl(master_, F_GETFL);
    ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    const auto deadline = Clock::now() + 30s;
    while (!bytes.empty()) {
        const ssize_t written = ::write(master_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        // EAGAIN means the input queue is full: the loop pumps and tries again until the deadline,
        // which covers the whole call and not each write.
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            Fail("write to the terminal");
        if (Clock::now() >= deadline)
            Fail("the program takes no more keys");
        Pump(std::chrono::milliseconds(10));
    }
    ::fcntl(master_, F_SETFL, flags);
}

bool TerminalHarness::WaitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Tested before the end of the program is considered: Reap has drained the last output by
        // then, so a state reached just before the exit still counts.
        if (predicate())
            return true;
        if (!running_ || Clock::now() >= deadline)
            return false;
        Pump(std::min(Remaining(deadline), std::chrono::milliseconds(20)));
        Reap(false);
    }
}

bool TerminalHarness::WaitForText(int column, int row, std::string_view utf8, std::chrono::milliseconds timeout)
{
    return WaitFor(
        [&] {
            // Counts code points by leaving out UTF-8 continuation bytes, since TextAt wants
            // cells: the three bytes of U+2554 count as one.
            const int length = static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            }));
            return TextAt(column, row, length) == utf8;
        },
        timeout);
}

// Lasts the full duration even if the program ends sooner, and keeps reading so that the program
// does not block on its output.
void TerminalHarness::Settle(std::chrono::milliseconds duration)
{
    const auto deadline = Clock::now() + duration;
    while (Clock::now() < deadline) {
        Pump(std::min(Remaining(deadline), std::chrono::milliseconds(20)));
        Reap(false);
    }
}

std::optional<int> TerminalHarness::WaitExit(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (running_ && Clock::now() < deadline) {
        Pump(std::min(Remaining(deadline), std::chrono::milliseconds(10)));
        Reap(false);
    }
    // Out of time: the whole group is killed, and the caller gets no value, just as for a program
    // that died by a signal.
    if (running_) {
        ::kill(-pid_, SIGKILL);
        Reap(true);
        return std::nullopt;
    }
    if (killedBy_ != 0)
        return std::nullopt;
    return exitStatus_;
}

void TerminalHarness::Resize(int columns, int rows)
{
    columns_ = columns;
    rows_ = rows;
    // The emulator changes first, so what the program redraws after the size signal meets the new
    // size.
    vterm_set_size(vterm_, rows, columns);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

void TerminalHarness::Signal(int signalNumber)
{
    // Reaches the program alone, not its group, and only while the pid has not been reaped.
    if (running_)
        ::kill(pid_, signalNumber);
}

TerminalCell TerminalHarness::Cell(int column, int row) const
{
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    TerminalCell result;
    // A cell never written or erased holds no character; it reads as a blank, the same as a
    // written space.
    if (cell.chars[0] == 0) {
        result.glyph = " ";
    } else {
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
            AppendUtf8(result.glyph, cell.chars[i]);
    }
    // Indexed and default colours become RGB, so cells can be compared whichever way the colour
    // was set.
    vterm_screen_convert_color_to_rgb(screen_, &cell.fg);
    vterm_screen_convert_color_to_rgb(screen_, &cell.bg);
    result.foreground = Rgb{cell.fg.rgb.red, cell.fg.rgb.green, cell.fg.rgb.blue};
    result.background = Rgb{cell.bg.rgb.red, cell.bg.rgb.green, cell.bg.rgb.blue};
    result.bold = cell.attrs.bold != 0;
    result.blink = cell.attrs.blink != 0;
    result.reverse = cell.attrs.reverse != 0;
    return result;
}

// `length` counts cells, not bytes, and the text stops at the right edge: TextAt(78, 1, 10) on 80
// columns gives three cells.
std::string TerminalHarness::TextAt(int column, int row, int length) const
{
    std::string text;
    for (int c = column; c < column + length && c <= columns_; ++c)
        text += Glyph(c, row);
    return text;
}

std::string TerminalHarness::RowText(int row) const
{
    return TextAt(1, row, columns_);
}

TerminalPosition TerminalHarness::Cursor() const
{
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return TerminalPosition{position.col + 1, position.row + 1};
}

// Both corners belong to the area. Only glyphs count, so a coloured background still passes.
bool TerminalHarness::Blank(int fromColumn, int fromRow, int toColumn, int toRow) const
{
    for (int row = fromRow; row <= toRow; ++row) {
        for (int column = fromColumn; column <= toColumn; ++column) {
            if (Glyph(column, row) != " ")
                return false;
        }
    }
    return true;
}

termios TerminalHarness::ModesNow() const
{
    termios now{};
    // slave_ is the harness's own descriptor, which still answers after the program has closed its
    // side.
    if (slave_ >= 0)
        ::tcgetattr(slave_, &now);
    return now;
}

bool TerminalHarness::ModesRestored() const
{
    const termios now = ModesNow();
    return now.c_iflag == modesBefore_.c_iflag && now.c_oflag == modesBefore_.c_oflag &&
           now.c_cflag == modesBefore_.c_cflag && now.c_lflag == modesBefore_.c_lflag &&
           now.c_cc[VMIN] == modesBefore_.c_cc[VMIN] && now.c_cc[VTIME] == modesBefore_.c_cc[VTIME];
}

// True when autowrap was never switched off; otherwise the last switch on has to come after the
// last switch off.
bool TerminalHarness::AutowrapOnAtEnd() const
{
    const std::size_t off = output_.rfind("\x1b[?7l");
    const std::size_t on = output_.rfind("\x1b[?7h");
    if (off == std::string::npos)
        return true;
    return on != std::string::npos && on > off;
}

// Finds the last colour sequence in the raw output and accepts ESC[m or ESC[0m. ESC[?7h is passed
// over because the scan stops at the question mark, and output without a colour sequence gives
// false.
bool TerminalHarness::ColoursResetAtEnd() const
{
    std::optional<std::string> last;
    for (std::size_t at = output_.find("\x1b["); at != std::string::npos; at = output_.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < output_.size() && (std::isdigit(static_cast<unsigned char>(output_[end])) ||
                                        output_[end] == ';' || output_[end] == ':'))
            ++end;
        if (end < output_.size() && output_[end] == 'm')
            last = output_.substr(at + 2, end - at - 2);
    }
    return last && (last->empty() || *last == "0");
}

std::vector<std::string> TerminalHarness::Files() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted for comparison. A redirected output
    // file is among them.
    std::sort(names.begin(), names.end());
    return names;
}

// No value means the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> TerminalHarness::FileBytes(const std::string& name) const
{
    std::ifstream in(directory_ / name, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace wurp::testing
