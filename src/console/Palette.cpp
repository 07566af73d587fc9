/*
 * Builds the power-on colours arithmetically and looks up colour registers, sharing no state.
 */
#include "console/Palette.h"

namespace wurp {

Palette DefaultVgaPalette()
{
    Palette palette;
    for (int i = 0; i < 64; ++i) {
        // Bit `high` weighs 42 and bit `low` 21: entry 20 (binary 010100) gives red 42, green 21,
        // blue 0.
        auto level = [i](int low, int high) {
            return static_cast<std::uint8_t>(42 * ((i >> high) & 1) + 21 * ((i >> low) & 1));
        };
        palette.Red(i) = level(5, 2);
        palette.Green(i) = level(4, 1);
        palette.Blue(i) = level(3, 0);
    }
    return palette;
}

int DacRegisterOfColour(int colour)
{
    static constexpr int registers[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    return registers[colour & 15];
}

} // namespace wurp
