#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/AnsiInterpreter.h"
#include "console/CodeLocation.h"
#include "console/ConsoleBackend.h"
#include "console/Keystroke.h"
#include "console/ScreenBuffer.h"

namespace wurp {

class Console;

// A text stream with a 128-byte buffer in front of a sink, as the runtime
// buffers text files and a redirected standard output.
class BufferedStream {
public:
    static constexpr std::size_t BufferSize = 128;

protected:
    // Each returns the error code of the operation; 0 on success.
    IoError Put(std::string_view bytes);
    IoError FlushBuffer();
    void DropBuffer() { used_ = 0; }
    virtual IoError Sink(std::span<const std::uint8_t> bytes) = 0;
    ~BufferedStream() = default;

private:
    std::uint8_t buffer_[BufferSize]{};
    std::size_t used_ = 0;
};

// The process's standard output. Bytes reach the screen through the ANSI
// console driver when it is the terminal, or go out buffered otherwise.
// Every operation is followed by the caller's `CheckIo`.
class StdOutStream : private BufferedStream {
public:
    explicit StdOutStream(Console& console) : console_(console) {}

    void Open();
    void Write(std::string_view bytes);
    void Close();

private:
    IoError Sink(std::span<const std::uint8_t> bytes) override;

    Console& console_;
    bool open_ = false;
};

// A text file in the current directory opened for writing.
class TextFile : private BufferedStream {
public:
    explicit TextFile(Console& console) : console_(console) {}

    // Creates the file, or empties it if it exists.
    void Rewrite(std::string_view name);
    void Write(std::string_view bytes);
    void Close();

private:
    IoError Sink(std::span<const std::uint8_t> bytes) override;

    Console& console_;
    FileHandle handle_ = -1;
};

// The program's one text screen and keyboard. Every screen is given it.
class Console {
public:
    explicit Console(ConsoleBackend& backend);

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void ClearScreen();
    void GotoXY(std::uint8_t column, std::uint8_t row);
    void SetTextColor(std::uint8_t colour);
    void SetTextBackground(std::uint8_t colour);

    void WriteText(std::string_view text);
    void WriteText(char character);
    void WriteLine(std::string_view text = {});

    std::uint8_t ReadKey();
    bool KeyPressed();
    Keystroke ReadKeystroke();
    void Delay(std::uint16_t milliseconds);

    // Ends the program with the runtime-error report if the I/O operation
    // before it failed.
    void CheckIo(CodeLocation location);
    // The break check that follows console writes and `ReadKey`; also for
    // readers that must notice the break without echoing anything.
    void CheckBreak();

    std::uint8_t TextAttr() const { return textAttr_; }
    const ScreenBuffer& Screen() const { return screen_; }
    CursorPosition Cursor() const { return cursor_; }

    // Stores an attribute into the cell at `index` (row after row from 0)
    // without touching its character; `Refresh` shows the result.
    void SetCellAttribute(int index, std::uint8_t attribute);
    void Refresh();

    Palette ReadPalette();
    void WritePalette(const Palette& palette);

    // The error code of the last I/O operation, set by the streams.
    void SetIoResult(IoError error);
    ConsoleBackend& Backend() { return backend_; }

private:
    friend class StdOutStream;

    // Draws bytes by the console's writing rules without a break check.
    void Draw(std::string_view text);
    void DrawStream(std::string_view bytes);
    void Advance();
    void LineFeed();

    ConsoleBackend& backend_;
    ScreenBuffer screen_;
    CursorPosition cursor_;
    std::uint8_t textAttr_ = 0x07;
    std::uint8_t pendingScanCode_ = 0;
    bool secondStepPending_ = false;
    IoError ioResult_ = IoOk;
    AnsiInterpreter ansi_;
};

} // namespace wurp
