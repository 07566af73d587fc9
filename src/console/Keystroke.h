#pragma once

#include <cstdint>

namespace wurp {

// One keystroke as the PC's enhanced keyboard service reports it.
struct Keystroke {
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;

    friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

} // namespace wurp
