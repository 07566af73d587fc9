/*
 * Recolours a run of cells by stepping an index through the row-by-row buffer, with one refresh at
 * the end.
 */
#include "console/AttrPainter.h"

#include "console/Console.h"

namespace wurp {

void PaintAttr(Console& console, std::uint8_t row, std::uint8_t column, std::uint8_t attribute,
               std::uint8_t count, std::uint8_t vertical)
{
    const int step = vertical != 0 ? ScreenColumns : 1;
    int index = row * ScreenColumns + (column - 1);
    for (int i = 0; i < count; ++i, index += step) {
        // Row 0 with column 0 gives index -1 and paints nothing.
        if (index < 0 || index >= ScreenCells)
            break;
        console.SetCellAttribute(index, attribute);
    }
    console.Refresh();
}

} // namespace wurp
