#pragma once

#include <cstdint>

namespace wurp {

class Console;

// Stores `attribute` into `count` consecutive cells, starting at `row`
// (counted from 0) and `column` (counted from 1), along the row or, when
// `vertical` is not 0, down the column. Characters, cursor and `TextAttr`
// stay as they are. A horizontal run goes on at column 1 of the next row as
// the cells lie in the buffer; cells beyond the screen are not painted.
void PaintAttr(Console& console, std::uint8_t row, std::uint8_t column, std::uint8_t attribute,
               std::uint8_t count, std::uint8_t vertical);

} // namespace wurp
