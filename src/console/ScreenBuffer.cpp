/*
 * Scrolls by copying cells 80 places down the array, an overlap std::copy permits.
 */
#include "console/ScreenBuffer.h"

#include <algorithm>

namespace wurp {

void ScreenBuffer::ScrollUp(Cell blank)
{
    std::copy(cells_.begin() + ScreenColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - ScreenColumns, cells_.end(), blank);
}

} // namespace wurp
