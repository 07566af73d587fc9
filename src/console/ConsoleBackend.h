#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/Keystroke.h"
#include "console/Palette.h"
#include "console/ScreenBuffer.h"

namespace wurp {

// Error codes as the runtime-error report prints them; 0 is success.
using IoError = int;

inline constexpr IoError IoOk = 0;
inline constexpr IoError IoPathNotFound = 3;
inline constexpr IoError IoTooManyOpenFiles = 4;
inline constexpr IoError IoAccessDenied = 5;
inline constexpr IoError IoDiskFull = 101;
inline constexpr IoError IoWriteProtected = 150;
inline constexpr IoError IoGeneralFailure = 162;

using FileHandle = int;

struct FileOpenResult {
    FileHandle handle = -1;
    IoError error = IoOk;
};

// What the platform supplies under the console: screen, palette, keyboard,
// break key, clock, standard output, files and the end of the process.
// The real terminal and the test backend implement it.
class ConsoleBackend {
public:
    virtual ~ConsoleBackend() = default;

    // Attribute of the screen cell under the cursor when the program starts.
    virtual std::uint8_t StartAttribute() = 0;

    // Show the cells and the cursor now.
    virtual void Show(const ScreenBuffer& screen, CursorPosition cursor) = 0;
    virtual void Bell() = 0;

    virtual Palette ReadPalette() = 0;
    virtual void WritePalette(const Palette& palette) = 0;

    // Blocking read of the next keystroke.
    virtual Keystroke ReadKeystroke() = 0;
    // Whether a keystroke is waiting; consumes nothing, never blocks.
    virtual bool KeyWaiting() = 0;
    virtual void DiscardKeys() = 0;

    // Whether the break key was pressed since the last call; clears the request.
    virtual bool TakeBreakRequest() = 0;

    virtual void Wait(std::uint16_t milliseconds) = 0;

    virtual bool StdOutIsTerminal() = 0;
    virtual IoError WriteStdOut(std::span<const std::uint8_t> bytes) = 0;

    // Creates the file in the current directory, or empties it if it exists.
    // The name is in code page 437.
    virtual FileOpenResult CreateFile(std::string_view name) = 0;
    virtual IoError WriteFile(FileHandle file, std::span<const std::uint8_t> bytes) = 0;
    virtual IoError CloseFile(FileHandle file) = 0;

    // Hands the platform back at the end of the run, exactly once. A
    // runtime-error report, when not empty, goes to standard output after that.
    virtual void End(std::uint8_t status, std::string_view report) = 0;
};

} // namespace wurp
