#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/ConsoleBackend.h"
#include "console/platform/KeyDecoder.h"
#include "console/platform/Renderer.h"
#include "console/platform/SignalHandling.h"
#include "console/platform/Tty.h"

namespace wurp {

inline constexpr int MinimumColumns = ScreenColumns;
inline constexpr int MinimumRows = ScreenRows;

// The console on a modern terminal: the cells are drawn into the terminal's
// top-left 80 x 25, keys are read and decoded from it, and every end of the
// process hands it back as it was found.
class TerminalBackend final : public ConsoleBackend {
public:
    // Takes over `ttyFd`, the open controlling terminal, and puts it into the
    // program's mode.
    explicit TerminalBackend(int ttyFd);
    // Hands the terminal back if `End` has not.
    ~TerminalBackend() override;

    std::uint8_t StartAttribute() override { return 0x07; }
    void Show(const ScreenBuffer& screen, CursorPosition cursor) override;
    void Bell() override;
    Palette ReadPalette() override { return palette_; }
    void WritePalette(const Palette& palette) override;
    Keystroke ReadKeystroke() override;
    bool KeyWaiting() override;
    void DiscardKeys() override;
    bool TakeBreakRequest() override;
    void Wait(std::uint16_t milliseconds) override;
    bool StdOutIsTerminal() override { return stdOutIsTerminal_; }
    IoError WriteStdOut(std::span<const std::uint8_t> bytes) override;
    FileOpenResult CreateFile(std::string_view name) override;
    IoError WriteFile(FileHandle file, std::span<const std::uint8_t> bytes) override;
    IoError CloseFile(FileHandle file) override;
    void End(std::uint8_t status, std::string_view report) override;

private:
    using Clock = std::chrono::steady_clock;

    // Waits up to `timeoutMs` (-1: no limit) for keys or signals and takes
    // in whatever came. A termination signal or a hang-up ends the program.
    void Pump(int timeoutMs);
    void TakeKeys(std::span<const KeyEvent> events);
    void ServiceSignals();
    // Takes in a resize or a continue; true when the screen must be repainted.
    bool CheckDisplay();
    // The next frame repaints the whole terminal at its present size.
    void Invalidate();
    void Paint();
    void TakeTerminal();
    void HandBack();

    Tty tty_;
    SignalHandling signals_;
    Renderer renderer_;
    KeyDecoder decoder_;
    Palette palette_;
    ScreenBuffer screen_;
    CursorPosition cursor_;
    // The cursor of the restore bytes the crash path has now.
    CursorPosition restoreCursor_;
    bool shown_ = false;
    bool tooSmall_ = false;
    bool stdOutIsTerminal_ = false;
    bool breakRequested_ = false;
    std::deque<Keystroke> keys_;
    Clock::time_point lastInput_{};
};

struct TerminalOpening {
    std::unique_ptr<ConsoleBackend> backend;
    // When there is no backend: the one line for standard error.
    std::string error;
};

// Opens the controlling terminal for the program named `programName`. Fails,
// leaving the terminal untouched, when there is none or it is too small.
TerminalOpening OpenTerminal(std::string_view programName);

} // namespace wurp
