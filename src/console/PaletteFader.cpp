/*
 * Moves a working palette one level per step towards black or the captured palette, showing each
 * step and pausing. CapturePalette must come first: both fades continue from the working copy it
 * fills.
 */
#include "console/PaletteFader.h"

#include "console/Console.h"

namespace wurp {

void PaletteFader::CapturePalette()
{
    captured_ = console_.ReadPalette();
    working_ = captured_;
    capturedSum_ = 0;
    // At 6 bits each, 768 components total at most 48384, within 16 bits.
    for (std::uint8_t component : captured_.components)
        capturedSum_ = static_cast<std::uint16_t>(capturedSum_ + component);
}

void PaletteFader::FadeToBlack(std::uint16_t delay)
{
    do {
        workingSum_ = 0;
        for (std::uint8_t& component : working_.components) {
            if (component > 0)
                --component;
            workingSum_ = static_cast<std::uint16_t>(workingSum_ + component);
        }
        console_.WritePalette(working_);
        console_.Delay(delay);
    } while (workingSum_ != 0);
}

void PaletteFader::FadeUp(std::uint16_t delay)
{
    for (;;) {
        workingSum_ = 0;
        for (std::size_t i = 0; i < working_.components.size(); ++i) {
            std::uint8_t& component = working_.components[i];
            if (component < captured_.components[i])
                ++component;
            workingSum_ = static_cast<std::uint16_t>(workingSum_ + component);
        }
        console_.WritePalette(working_);
        console_.Delay(delay);
        // No working component exceeds its captured one, so equal sums mean equal palettes.
        if (workingSum_ == capturedSum_ || console_.KeyPressed())
            break;
    }
    // Completes a fade that a key cut short.
    console_.WritePalette(captured_);
}

} // namespace wurp
