#pragma once

#include <cstdint>

#include "console/Palette.h"

namespace wurp {

class Console;

// Dims the display to black and back by stepping the DAC palette one level
// of intensity at a time. One instance lives for the whole run.
class PaletteFader {
public:
    explicit PaletteFader(Console& console) : console_(console) {}

    // Start-up: keeps the palette the display has now.
    void CapturePalette();
    void FadeToBlack(std::uint16_t delay);
    // Ends early, leaving the key queued, when a key is waiting.
    void FadeUp(std::uint16_t delay);

    const Palette& CapturedPalette() const { return captured_; }
    const Palette& WorkingPalette() const { return working_; }

private:
    Console& console_;
    Palette captured_{};
    Palette working_{};
    std::uint16_t capturedSum_ = 0;
    std::uint16_t workingSum_ = 0;
};

} // namespace wurp
