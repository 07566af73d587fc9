#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/ConsoleBackend.h"

namespace wurp::testing {

// A backend with scripted keystrokes, a virtual clock, captured standard
// output and an in-memory current directory.
class TestBackend : public ConsoleBackend {
public:
    TestBackend();

    // ---- script ----
    void QueueKey(Keystroke key) { keys_.push_back(key); }
    void QueueKeys(std::initializer_list<Keystroke> keys);
    // Printable text, each character with its US-layout scan code.
    void QueueText(std::string_view text);
    // The break key: sets the request and queues the (0, 0) keystroke.
    void PressBreak();
    // Called before each blocking read; lets a test act at that moment.
    std::function<void()> beforeRead;
    // Runs when the virtual clock reaches the given time (milliseconds).
    void At(std::uint64_t time, std::function<void()> action);

    bool stdOutIsTerminal = true;
    std::uint8_t startAttribute = 0x07;
    // Error to give at the n-th (0-based) write of standard output, or never.
    std::optional<std::size_t> failStdOutWriteAt;
    IoError stdOutError = IoGeneralFailure;
    std::optional<IoError> createError;
    // Error to give once a file holds more than this many bytes.
    std::optional<std::size_t> diskSpace;

    // ---- observations ----
    std::uint64_t clock = 0;                    // virtual milliseconds
    std::vector<std::uint16_t> waits;           // every wait, in order
    std::vector<Palette> paletteWrites;         // every palette written
    Palette displayPalette;                     // what the display shows
    std::string stdOut;                         // bytes that reached fd 1
    std::vector<std::size_t> stdOutWriteSizes;  // size of each write
    std::map<std::string, std::string> files;   // the current directory
    int creates = 0;
    int bells = 0;
    ScreenBuffer shownAtBell;                   // what was shown when the bell last sounded
    int shows = 0;
    ScreenBuffer shownScreen;
    CursorPosition shownCursor;
    std::optional<std::uint8_t> endStatus;
    std::string endReport;
    std::size_t pendingKeys() const { return keys_.size(); }

    // ---- ConsoleBackend ----
    std::uint8_t StartAttribute() override { return startAttribute; }
    void Show(const ScreenBuffer& screen, CursorPosition cursor) override;
    void Bell() override
    {
        ++bells;
        shownAtBell = shownScreen;
    }
    Palette ReadPalette() override { return displayPalette; }
    void WritePalette(const Palette& palette) override;
    Keystroke ReadKeystroke() override;
    bool KeyWaiting() override { return !keys_.empty(); }
    void DiscardKeys() override { keys_.clear(); }
    bool TakeBreakRequest() override;
    void Wait(std::uint16_t milliseconds) override;
    bool StdOutIsTerminal() override { return stdOutIsTerminal; }
    IoError WriteStdOut(std::span<const std::uint8_t> bytes) override;
    FileOpenResult CreateFile(std::string_view name) override;
    IoError WriteFile(FileHandle file, std::span<const std::uint8_t> bytes) override;
    IoError CloseFile(FileHandle file) override;
    void End(std::uint8_t status, std::string_view report) override;

private:
    void RunTimers();

    std::deque<Keystroke> keys_;
    bool breakRequested_ = false;
    std::multimap<std::uint64_t, std::function<void()>> timers_;
    std::map<FileHandle, std::string> openFiles_;
    FileHandle nextHandle_ = 3;
};

// Raised when a test reads a key that the script does not hold.
struct ScriptExhausted {};

// US-layout PC scan code of a printable ASCII character (0 for others).
std::uint8_t ScanCodeOf(char character);

// Keys as the keyboard service reports them.
namespace keys {
inline constexpr Keystroke Enter{13, 0x1C};
inline constexpr Keystroke Esc{27, 0x01};
inline constexpr Keystroke Backspace{8, 0x0E};
inline constexpr Keystroke Tab{9, 0x0F};
inline constexpr Keystroke F1{0, 0x3B};
inline constexpr Keystroke F2{0, 0x3C};
inline constexpr Keystroke Up{224, 0x48};
inline constexpr Keystroke Down{224, 0x50};
inline constexpr Keystroke Left{224, 0x4B};
inline constexpr Keystroke Right{224, 0x4D};
inline constexpr Keystroke Home{224, 0x47};
inline constexpr Keystroke End{224, 0x4F};
inline constexpr Keystroke PageDown{224, 0x51};
inline constexpr Keystroke KeypadUp{0, 0x48};
inline constexpr Keystroke KeypadDown{0, 0x50};
inline constexpr Keystroke AltM{0, 0x32};
inline constexpr Keystroke Break{0, 0};
} // namespace keys

// The screen's text of one row (1-based), 80 bytes.
std::string RowText(const ScreenBuffer& screen, int row);
// `length` bytes of a row from `column`.
std::string TextAt(const ScreenBuffer& screen, int column, int row, int length);

} // namespace wurp::testing
