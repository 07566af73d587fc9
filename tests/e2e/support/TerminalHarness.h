#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace wurp::testing {

using namespace std::chrono_literals;

// Keys as an xterm sends them in its default (normal cursor keys) mode.
namespace xterm {
inline constexpr std::string_view Enter = "\r";
inline constexpr std::string_view Esc = "\x1b";
inline constexpr std::string_view Backspace = "\x7f";
inline constexpr std::string_view Tab = "\t";
inline constexpr std::string_view CtrlC = "\x03";
inline constexpr std::string_view Up = "\x1b[A";
inline constexpr std::string_view Down = "\x1b[B";
inline constexpr std::string_view Right = "\x1b[C";
inline constexpr std::string_view Left = "\x1b[D";
inline constexpr std::string_view Home = "\x1b[H";
inline constexpr std::string_view End = "\x1b[F";
inline constexpr std::string_view PageUp = "\x1b[5~";
inline constexpr std::string_view PageDown = "\x1b[6~";
inline constexpr std::string_view Delete = "\x1b[3~";
inline constexpr std::string_view F1 = "\x1bOP";
inline constexpr std::string_view F2 = "\x1bOQ";
inline constexpr std::string_view F3 = "\x1bOR";
inline constexpr std::string_view F4 = "\x1bOS";
} // namespace xterm

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One cell of the emulated terminal as a user sees it.
struct TerminalCell {
    std::string glyph; // UTF-8; a space for an empty cell
    Rgb foreground;
    Rgb background;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
};

// Columns and rows counted from 1, as the program's console counts them.
struct TerminalPosition {
    int column = 1;
    int row = 1;

    friend bool operator==(const TerminalPosition&, const TerminalPosition&) = default;
};

struct TerminalOptions {
    int columns = 80;
    int rows = 25;
    std::vector<std::string> arguments;
    // File in the working directory that receives fd 1 instead of the terminal.
    std::optional<std::string> stdOutFile;
    // Start the program in a session of its own with no controlling terminal
    // (fds 0 and 1 on /dev/null unless stdOutFile is given).
    bool withoutTerminal = false;
    // Bytes the emulator shows before the program starts, as earlier output
    // of a shell would have left them.
    std::string earlierOutput;
    std::string program = WURPGEN_PATH;
};

// The built program in a pseudo-terminal that is its controlling terminal,
// in a fresh working directory, its output decoded by libvterm. Every wait
// is bounded; the destructor kills a program that is still running.
class TerminalHarness {
public:
    explicit TerminalHarness(TerminalOptions options = {});
    ~TerminalHarness();

    TerminalHarness(const TerminalHarness&) = delete;
    TerminalHarness& operator=(const TerminalHarness&) = delete;

    // Keyboard input, as the terminal would send it.
    void Send(std::string_view bytes);

    // Pumps output into the emulator until the predicate holds. Returns
    // false on timeout, or as soon as the program has ended without it.
    bool WaitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout = 5s);
    // Waits until the row (1-based) holds `utf8` from `column`.
    bool WaitForText(int column, int row, std::string_view utf8, std::chrono::milliseconds timeout = 5s);
    // Pumps output for a while, whatever comes.
    void Settle(std::chrono::milliseconds duration = 100ms);

    // The exit status once the program has ended, or nothing on timeout (the
    // program is then killed). Killed by a signal: nothing, see KilledBy().
    std::optional<int> WaitExit(std::chrono::milliseconds timeout = 10s);
    int KilledBy() const { return killedBy_; }
    bool Running() const { return running_; }

    void Resize(int columns, int rows);
    void Signal(int signalNumber);
    pid_t Pid() const { return pid_; }

    // ---- the screen ----
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    TerminalCell Cell(int column, int row) const;
    std::string Glyph(int column, int row) const { return Cell(column, row).glyph; }
    // UTF-8 text of `length` cells from `column`.
    std::string TextAt(int column, int row, int length) const;
    // The whole row, trailing blanks included.
    std::string RowText(int row) const;
    Rgb Foreground(int column, int row) const { return Cell(column, row).foreground; }
    Rgb Background(int column, int row) const { return Cell(column, row).background; }
    TerminalPosition Cursor() const;
    bool CursorVisible() const { return cursorVisible_; }
    // Whether every cell in the rectangle (inclusive) is a blank.
    bool Blank(int fromColumn, int fromRow, int toColumn, int toRow) const;

    // ---- what passed ----
    // Every byte the program wrote to the terminal.
    const std::string& Output() const { return output_; }
    // Everything on standard error.
    const std::string& StdErr() const { return stdErr_; }

    // Terminal modes: the pty's termios when the harness set it up, and now.
    const termios& ModesBefore() const { return modesBefore_; }
    termios ModesNow() const;
    // Input, output, control and local flags and VMIN/VTIME as before.
    bool ModesRestored() const;
    // Whether the last autowrap switch in the output turned it on (true if
    // the output never switched it).
    bool AutowrapOnAtEnd() const;
    // Whether the last colour selection in the output is a reset (ESC[0m or ESC[m).
    bool ColoursResetAtEnd() const;

    // ---- the working directory ----
    const std::filesystem::path& Directory() const { return directory_; }
    std::vector<std::string> Files() const;
    std::optional<std::string> FileBytes(const std::string& name) const;

private:
    void Start(const TerminalOptions& options);
    void Pump(std::chrono::milliseconds timeout);
    void Feed(const char* bytes, std::size_t size);
    void Reap(bool block);

    int columns_;
    int rows_;
    int master_ = -1;
    int slave_ = -1;
    int stdErrPipe_ = -1;
    pid_t pid_ = -1;
    bool running_ = false;
    int exitStatus_ = -1;
    int killedBy_ = 0;
    bool cursorVisible_ = true;
    termios modesBefore_{};
    std::string output_;
    std::string stdErr_;
    std::filesystem::path directory_;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
};

} // namespace wurp::testing
