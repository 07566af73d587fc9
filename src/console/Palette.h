#pragma once

#include <array>
#include <cstdint>

namespace wurp {

inline constexpr int PaletteEntries = 256;
inline constexpr int PaletteBytes = PaletteEntries * 3;

// The display's 256 DAC registers: red, green, blue per register, 6 bits each,
// laid out as the firmware's block transfer reads and writes them.
struct Palette {
    std::array<std::uint8_t, PaletteBytes> components{};

    std::uint8_t& Red(int entry) { return components[static_cast<std::size_t>(entry * 3)]; }
    std::uint8_t& Green(int entry) { return components[static_cast<std::size_t>(entry * 3 + 1)]; }
    std::uint8_t& Blue(int entry) { return components[static_cast<std::size_t>(entry * 3 + 2)]; }
    std::uint8_t Red(int entry) const { return components[static_cast<std::size_t>(entry * 3)]; }
    std::uint8_t Green(int entry) const { return components[static_cast<std::size_t>(entry * 3 + 1)]; }
    std::uint8_t Blue(int entry) const { return components[static_cast<std::size_t>(entry * 3 + 2)]; }

    friend bool operator==(const Palette&, const Palette&) = default;
};

// The VGA text-mode palette at power-on: registers 0-63 hold the 64 EGA
// colours, registers 64-255 are black.
Palette DefaultVgaPalette();

// The DAC register through which the attribute controller shows text colour 0-15.
int DacRegisterOfColour(int colour);

} // namespace wurp
