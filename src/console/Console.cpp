/*
 * Implements the text screen, the keyboard and the buffered output streams on top of a backend.
 * Drawing changes the screen and cursor in memory, and Refresh then hands both to the backend.
 * Stream operations return no error but store a result in the console; CheckIo clears it and
 * throws ProgramEnd if it was a failure. Each operation overwrites the result of the one before,
 * so the check has to come in between.
 */
#include "console/Console.h"

#include <cstdio>
#include <cstring>

#include "console/ProgramEnd.h"

namespace wurp {

namespace {

// The console's own code for an operation on a stream that is not open.
constexpr IoError IoNotOpenForOutput = 105;

} // namespace

// ---- BufferedStream ----

IoError BufferedStream::Put(std::string_view bytes)
{
    // A buffer that fills up is sent at once, so there is room whenever the loop starts again.
    // With an empty buffer, 300 bytes cause two sends of 128 and leave 44 waiting. After a failed
    // send the rest of the bytes are not taken.
    while (!bytes.empty()) {
        const std::size_t room = BufferSize - used_;
        const std::size_t take = bytes.size() < room ? bytes.size() : room;
        std::memcpy(buffer_ + used_, bytes.data(), take);
        used_ += take;
        bytes.remove_prefix(take);
        if (used_ == BufferSize) {
            if (const IoError error = FlushBuffer(); error != IoOk)
                return error;
        }
    }
    return IoOk;
}

IoError BufferedStream::FlushBuffer()
{
    if (used_ == 0)
        return IoOk;
    const IoError error = Sink({buffer_, used_});
    // Emptied even after a failure, so the same bytes are not sent twice and Put finds room again.
    used_ = 0;
    return error;
}

// ---- StdOutStream ----

void StdOutStream::Open()
{
    DropBuffer();
    open_ = true;
    console_.SetIoResult(IoOk);
}

void StdOutStream::Write(std::string_view bytes)
{
    if (!open_) {
        console_.SetIoResult(IoNotOpenForOutput);
        return;
    }
    // On a terminal the bytes skip the buffer and are shown immediately, without a break check.
    if (console_.Backend().StdOutIsTerminal()) {
        console_.DrawStream(bytes);
        console_.SetIoResult(IoOk);
        return;
    }
    console_.SetIoResult(Put(bytes));
}

void StdOutStream::Close()
{
    if (!open_) {
        console_.SetIoResult(IoNotOpenForOutput);
        return;
    }
    open_ = false;
    console_.SetIoResult(FlushBuffer());
}

IoError StdOutStream::Sink(std::span<const std::uint8_t> bytes)
{
    return console_.Backend().WriteStdOut(bytes);
}

// ---- TextFile ----

void TextFile::Rewrite(std::string_view name)
{
    if (handle_ >= 0)
        console_.Backend().CloseFile(handle_);
    DropBuffer();
    const FileOpenResult opened = console_.Backend().CreateFile(name);
    handle_ = opened.error == IoOk ? opened.handle : -1;
    console_.SetIoResult(opened.error);
}

void TextFile::Write(std::string_view bytes)
{
    if (handle_ < 0) {
        console_.SetIoResult(IoNotOpenForOutput);
        return;
    }
    console_.SetIoResult(Put(bytes));
}

void TextFile::Close()
{
    if (handle_ < 0) {
        console_.SetIoResult(IoNotOpenForOutput);
        return;
    }
    // This sends the last, partly filled buffer. The handle is closed even if that fails, and the
    // earlier error is the one reported.
    const IoError flushed = FlushBuffer();
    const IoError closed = console_.Backend().CloseFile(handle_);
    handle_ = -1;
    console_.SetIoResult(flushed != IoOk ? flushed : closed);
}

IoError TextFile::Sink(std::span<const std::uint8_t> bytes)
{
    return console_.Backend().WriteFile(handle_, bytes);
}

// ---- Console ----

Console::Console(ConsoleBackend& backend) : backend_(backend)
{
    // The mask drops the top bit, so the program never starts with blinking text.
    textAttr_ = static_cast<std::uint8_t>(backend_.StartAttribute() & 0x7F);
}

void Console::Refresh()
{
    backend_.Show(screen_, cursor_);
}

void Console::ClearScreen()
{
    screen_.Fill(Cell{' ', textAttr_});
    cursor_ = CursorPosition{1, 1};
    Refresh();
}

void Console::GotoXY(std::uint8_t column, std::uint8_t row)
{
    if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows)
        return;
    cursor_ = CursorPosition{column, row};
    Refresh();
}

void Console::SetTextColor(std::uint8_t colour)
{
    // Colours above 15 ask for blinking: 20 on background 1 gives 4 | 0x10 | 0x80, which is 0x94.
    const auto foreground = static_cast<std::uint8_t>(colour & 0x0F);
    const auto blink = static_cast<std::uint8_t>(colour > 15 ? 0x80 : 0x00);
    textAttr_ = static_cast<std::uint8_t>((textAttr_ & 0x70) | foreground | blink);
}

void Console::SetTextBackground(std::uint8_t colour)
{
    textAttr_ = static_cast<std::uint8_t>((textAttr_ & 0x8F) | ((colour & 0x07) << 4));
}

void Console::Advance()
{
    // The wrap happens as soon as the last column is written, so filling the bottom row already
    // scrolls the screen.
    if (++cursor_.column > ScreenColumns) {
        cursor_.column = 1;
        LineFeed();
    }
}

void Console::LineFeed()
{
    if (cursor_.row < ScreenRows)
        ++cursor_.row;
    else
        screen_.ScrollUp(Cell{' ', textAttr_});
}

void Console::Draw(std::string_view text)
{
    for (char byte : text) {
        switch (static_cast<std::uint8_t>(byte)) {
        case 7:
            // What came before the bell is on the screen when it sounds.
            Refresh();
            backend_.Bell();
            break;
        case 8:
            if (cursor_.column > 1)
                --cursor_.column;
            break;
        case 10:
            // A line feed keeps the column, which is why WriteLine sends a carriage return as
            // well.
            LineFeed();
            break;
        case 13:
            cursor_.column = 1;
            break;
        default:
            screen_.At(cursor_.column, cursor_.row) = Cell{static_cast<std::uint8_t>(byte), textAttr_};
            Advance();
            break;
        }
    }
    Refresh();
}

void Console::DrawStream(std::string_view bytes)
{
    ansi_.Feed(bytes, screen_, cursor_);
    Refresh();
}

void Console::WriteText(std::string_view text)
{
    Draw(text);
    CheckBreak();
}

void Console::WriteText(char character)
{
    WriteText(std::string_view(&character, 1));
}

void Console::WriteLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text);
    line.append("\r\n");
    WriteText(line);
}

void Console::CheckBreak()
{
    if (!backend_.TakeBreakRequest())
        return;
    backend_.DiscardKeys();
    // Draw is used here because WriteText would call CheckBreak again.
    Draw("^C\r\n");
    throw ProgramEnd{255, {}};
}

std::uint8_t Console::ReadKey()
{
    std::uint8_t value = 0;
    // A key without a character takes two calls: scan code 72 returns 0 first and 72 on the next
    // call, without asking the backend for another key.
    if (secondStepPending_) {
        secondStepPending_ = false;
        value = pendingScanCode_;
    } else {
        Keystroke key = backend_.ReadKeystroke();
        // The standard service reports the separate cursor block like the keypad.
        if (key.character == 224 && key.scanCode != 0)
            key.character = 0;
        if (key.character != 0) {
            value = key.character;
        } else if (key.scanCode != 0) {
            pendingScanCode_ = key.scanCode;
            secondStepPending_ = true;
            value = 0;
        } else {
            value = 3;
        }
    }
    CheckBreak();
    return value;
}

bool Console::KeyPressed()
{
    // An undelivered scan code counts as a waiting key, so a caller that polls first still
    // collects it.
    return secondStepPending_ || backend_.KeyWaiting();
}

Keystroke Console::ReadKeystroke()
{
    // This goes straight to the backend: no break check, and a scan code held for ReadKey stays
    // held.
    return backend_.ReadKeystroke();
}

void Console::Delay(std::uint16_t milliseconds)
{
    if (milliseconds > 0)
        backend_.Wait(milliseconds);
}

void Console::SetIoResult(IoError error)
{
    ioResult_ = error;
}

void Console::CheckIo(CodeLocation location)
{
    if (ioResult_ == IoOk)
        return;
    const IoError code = ioResult_;
    // Cleared before the throw, so the same failure is not reported a second time.
    ioResult_ = IoOk;
    char report[48];
    // Code 105 at segment 3, offset 0xA3 prints "Runtime error 105 at 0003:00A3." The remainder
    // keeps the number to three digits.
    std::snprintf(report, sizeof report, "Runtime error %03d at %04X:%04X.\r\n", code % 1000,
                  static_cast<unsigned>(location.segment), static_cast<unsigned>(location.offset));
    throw ProgramEnd{static_cast<std::uint8_t>(code), report};
}

void Console::SetCellAttribute(int index, std::uint8_t attribute)
{
    // The index is not checked here; PaintAttr stops at the screen's ends before it calls.
    screen_[index].attribute = attribute;
}

Palette Console::ReadPalette()
{
    return backend_.ReadPalette();
}

void Console::WritePalette(const Palette& palette)
{
    backend_.WritePalette(palette);
}

} // namespace wurp
