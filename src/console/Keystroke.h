#pragma once

#include <cstdint>

namespace wurp {

// One keystroke as the PC's enhanced keyboard service reports it.
struct Keystroke {
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;

    friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

// Characters of the keys the program tells apart by their character alone.
inline constexpr std::uint8_t BackspaceKey = 8;
inline constexpr std::uint8_t EnterKey = 13;
inline constexpr std::uint8_t EscKey = 27;

} // namespace wurp
