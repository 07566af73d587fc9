#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wurp {

// The Unicode character the PC shows for a code-page-437 byte; 00h gives U+0000.
char32_t Cp437ToUnicode(std::uint8_t byte);

void AppendUtf8(std::string& out, char32_t character);

// The UTF-8 bytes a terminal shows for a screen cell's character; 00h and FFh
// show as a space.
std::string_view GlyphUtf8(std::uint8_t byte);

// The code-page-437 byte of a printable character (20h-7Eh, 80h-FEh, and
// U+00A0 as FFh), or -1 when the code page has no such character.
int UnicodeToCp437(char32_t character);

// A code-page-437 file name as the UTF-8 name the file system stores.
std::string Cp437NameToUtf8(std::string_view name);

} // namespace wurp
