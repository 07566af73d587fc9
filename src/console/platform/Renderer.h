#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/Palette.h"
#include "console/ScreenBuffer.h"

namespace wurp {

// Turns the console's cell buffer into the bytes that show it on a terminal
// with 24-bit colour, sending only what changed since the last frame.
class Renderer {
public:
    // The bytes that bring the terminal from what this renderer last sent to `screen`, leaving the terminal
    // cursor at `cursor` (1-based, the console's). Empty when nothing visible changed and the cursor stands.
    std::string Frame(const ScreenBuffer& screen, CursorPosition cursor, const Palette& palette);
    // The terminal's contents are unknown (start, resize, resume): the next Frame resets the colours,
    // clears the whole terminal and sends all 2,000 cells.
    void Invalidate();

    // A colour as the terminal shows it: 0xRRGGBB.
    using Rgb = std::uint32_t;

    // What one cell shows: glyph, colours and blinking.
    struct Shown {
        std::uint8_t glyph = ' ';
        bool blink = false;
        Rgb foreground = 0;
        Rgb background = 0;

        friend bool operator==(const Shown&, const Shown&) = default;
    };

private:
    std::array<Shown, ScreenCells> sent_{};
    bool valid_ = false;
    CursorPosition cursor_{};
    bool cursorKnown_ = false;
    Shown pen_{};
};

} // namespace wurp
