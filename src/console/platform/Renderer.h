#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/Palette.h"
#include "console/ScreenBuffer.h"

namespace wurp {

// Turns the console's cell buffer into the bytes that show it on a terminal
// with 24-bit colour, sending only what a viewer would see change.
class Renderer {
public:
    // The bytes that bring the terminal from what this renderer last sent to `screen`, leaving the terminal
    // cursor at `cursor` (1-based, the console's). Empty when nothing visible changed and the cursor stands.
    std::string Frame(const ScreenBuffer& screen, CursorPosition cursor, const Palette& palette);
    // The terminal's contents are unknown (start, resize, resume): the next Frame resets the colours,
    // clears the whole terminal and sends all 2,000 cells.
    void Invalidate();

private:
    // 0xRRGGBB.
    using Rgb = std::uint32_t;

    // What a cell shows; the glyph is ' ' for every blank character.
    struct Shown {
        std::uint8_t glyph = ' ';
        bool blink = false;
        Rgb foreground = 0;
        Rgb background = 0;
    };

    // Whether `wanted` looks different from `sent`.
    static bool Differs(const Shown& sent, const Shown& wanted);
    // Whether a cell can be written with the present colours and look as `wanted`.
    bool PenShows(const Shown& wanted) const;
    void MoveTo(std::string& out, CursorPosition target, const std::array<Shown, ScreenCells>& wanted);
    void SetPen(std::string& out, const Shown& wanted);
    void Put(std::string& out, int index, const Shown& wanted);

    std::array<Shown, ScreenCells> sent_{};
    bool valid_ = false;
    CursorPosition cursor_{};
    bool cursorKnown_ = false;
    // The terminal's present colours; after a reset its own default colours,
    // which are not known.
    Shown pen_{};
    bool foregroundKnown_ = false;
    bool backgroundKnown_ = false;
};

} // namespace wurp
