#pragma once

#include <cstdint>

namespace wurp {

// Upper-casing as the program does it everywhere: only the letters a to z
// change; accented code page 437 letters and every other byte stay.
constexpr std::uint8_t UpperCase(std::uint8_t character)
{
    return character >= 'a' && character <= 'z' ? static_cast<std::uint8_t>(character - ('a' - 'A')) : character;
}

constexpr char UpperCase(char character)
{
    return static_cast<char>(UpperCase(static_cast<std::uint8_t>(character)));
}

} // namespace wurp
