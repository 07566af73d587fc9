#pragma once

#include <cstdint>
#include <string>

namespace wurp {

class Console;

// Edits one answer with the cursor standing behind its text. Returns with
// `fieldNumber` set to the field to edit next, or with `done` set (and the
// field unchanged) when F1 is pressed. Esc ends the program.
void EditField(Console& console, const std::int16_t& maxLength, std::int16_t& fieldNumber,
               const std::int16_t& fieldCount, std::string& answer, bool& done);

// Four upper-case hexadecimal digits, e.g. "003B".
std::string HexWord(std::uint16_t value);
// Two upper-case hexadecimal digits.
std::string HexByte(std::uint8_t value);

} // namespace wurp
