#pragma once

#include <cstdint>
#include <string_view>

#include "console/ScreenBuffer.h"

namespace wurp {

// The console driver behind standard output: draws bytes into the cells and
// moves the shared cursor, acting on the escape sequences the pictures use
// (cursor position, cursor forward, erase display, save and restore cursor,
// colour selection). Its colours are its own, apart from the console's.
class AnsiInterpreter {
public:
    void Feed(std::string_view bytes, ScreenBuffer& screen, CursorPosition& cursor);

    // The attribute in which the driver draws now.
    std::uint8_t Attribute() const;

private:
    enum class State : std::uint8_t { Text, Escape, Sequence };
    static constexpr int MaxParameters = 16;

    void Perform(char final, ScreenBuffer& screen, CursorPosition& cursor);
    void SelectColours();
    int Parameter(int index, int fallback) const;

    State state_ = State::Text;
    int parameters_[MaxParameters]{};
    int parameterCount_ = 0;
    bool sequenceBroken_ = false;

    int foreground_ = 7; // PC colour number 0-7, brightness apart
    int background_ = 0;
    bool bright_ = false;
    CursorPosition saved_{};
};

} // namespace wurp
