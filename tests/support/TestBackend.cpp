/*
 * Stands in for the real console with queues, maps and counters that a test fills before a run and
 * reads after it. Keys leave the queue in order, time moves only through Wait, which also fires
 * due timers, and files live in a map that keeps their content after the close.
 */
#include "support/TestBackend.h"

#include <cctype>

namespace wurp::testing {

std::uint8_t ScanCodeOf(char character)
{
    static const std::map<char, std::uint8_t> table = [] {
        std::map<char, std::uint8_t> t;
        // Scan codes run on along a keyboard row, so the position gives the code: 'p' is at index
        // 9 of its row, and 0x10 + 9 is 0x19. Both strings must have the same length, since one
        // index serves both.
        auto row = [&t](std::string_view plain, std::string_view shifted, std::uint8_t first) {
            for (std::size_t i = 0; i < plain.size(); ++i) {
                t[plain[i]] = static_cast<std::uint8_t>(first + i);
                t[shifted[i]] = static_cast<std::uint8_t>(first + i);
            }
        };
        row("1234567890-=", "!@#$%^&*()_+", 0x02);
        row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
        row("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
        row("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
        t[' '] = 0x39;
        return t;
    }();
    const auto found = table.find(character);
    return found == table.end() ? 0 : found->second;
}

TestBackend::TestBackend() : displayPalette(DefaultVgaPalette()) {}

void TestBackend::QueueKeys(std::initializer_list<Keystroke> keys)
{
    for (const Keystroke& key : keys)
        keys_.push_back(key);
}

void TestBackend::QueueText(std::string_view text)
{
    for (char c : text)
        keys_.push_back(Keystroke{static_cast<std::uint8_t>(c), ScanCodeOf(c)});
}

void TestBackend::PressBreak()
{
    // The request and the keystroke are separate: DiscardKeys drops the keystroke but leaves the
    // request set until TakeBreakRequest.
    breakRequested_ = true;
    keys_.push_back(keys::Break);
}

void TestBackend::At(std::uint64_t time, std::function<void()> action)
{
    timers_.emplace(time, std::move(action));
}

void TestBackend::RunTimers()
{
    while (!timers_.empty() && timers_.begin()->first <= clock) {
        // Taken out of the map before the call, so an action may add timers through At; one that
        // is already due runs in this same loop.
        auto action = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        action();
    }
}

void TestBackend::Show(const ScreenBuffer& screen, CursorPosition cursor)
{
    ++shows;
    shownScreen = screen;
    shownCursor = cursor;
}

void TestBackend::WritePalette(const Palette& palette)
{
    paletteWrites.push_back(palette);
    displayPalette = palette;
}

Keystroke TestBackend::ReadKeystroke()
{
    // Runs before the queue is checked, so the hook can still supply the key for this read.
    if (beforeRead)
        beforeRead();
    if (keys_.empty())
        throw ScriptExhausted{};
    const Keystroke key = keys_.front();
    keys_.pop_front();
    return key;
}

bool TestBackend::TakeBreakRequest()
{
    const bool requested = breakRequested_;
    breakRequested_ = false;
    return requested;
}

void TestBackend::Wait(std::uint16_t milliseconds)
{
    waits.push_back(milliseconds);
    // The clock jumps in one step: in a Wait(100) from 0, a timer set for 30 sees the clock at
    // 100.
    clock += milliseconds;
    RunTimers();
}

IoError TestBackend::WriteStdOut(std::span<const std::uint8_t> bytes)
{
    // Taken before the push, so the first write has index 0. A failing write is counted here but
    // adds nothing to stdOut.
    const std::size_t index = stdOutWriteSizes.size();
    stdOutWriteSizes.push_back(bytes.size());
    if (failStdOutWriteAt && *failStdOutWriteAt == index)
        return stdOutError;
    stdOut.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return IoOk;
}

FileOpenResult TestBackend::CreateFile(std::string_view name)
{
    ++creates;
    if (createError)
        return FileOpenResult{-1, *createError};
    const FileHandle handle = nextHandle_++;
    // Creating an existing name empties it.
    files[std::string(name)].clear();
    openFiles_[handle] = std::string(name);
    return FileOpenResult{handle, IoOk};
}

IoError TestBackend::WriteFile(FileHandle file, std::span<const std::uint8_t> bytes)
{
    const auto open = openFiles_.find(file);
    if (open == openFiles_.end())
        return IoGeneralFailure;
    std::string& content = files[open->second];
    std::size_t accepted = bytes.size();
    if (diskSpace) {
        // The limit holds for each file separately, and the comparison keeps the unsigned
        // subtraction from wrapping. With a limit of 10 and 8 bytes held, a write of 5 stores 2
        // and returns IoDiskFull.
        const std::size_t room = content.size() < *diskSpace ? *diskSpace - content.size() : 0;
        accepted = std::min(accepted, room);
    }
    content.append(reinterpret_cast<const char*>(bytes.data()), accepted);
    return accepted == bytes.size() ? IoOk : IoDiskFull;
}

IoError TestBackend::CloseFile(FileHandle file)
{
    // A handle closes once; a second close finds no entry and fails.
    return openFiles_.erase(file) == 1 ? IoOk : IoGeneralFailure;
}

void TestBackend::End(std::uint8_t status, std::string_view report)
{
    endStatus = status;
    endReport = std::string(report);
}

std::string RowText(const ScreenBuffer& screen, int row)
{
    return TextAt(screen, 1, row, ScreenColumns);
}

std::string TextAt(const ScreenBuffer& screen, int column, int row, int length)
{
    std::string text;
    // Stops at the right edge, so the text can be shorter than `length`.
    for (int c = column; c < column + length && c <= ScreenColumns; ++c)
        text.push_back(static_cast<char>(screen.At(c, row).character));
    return text;
}

} // namespace wurp::testing
