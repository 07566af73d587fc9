#pragma once

#include "console/ScreenBuffer.h"

namespace wurp::testing {

// Fails the test at the first cell that differs, naming it and its row,
// which a comparison of whole screens would not.
void ExpectSameScreen(const ScreenBuffer& actual, const ScreenBuffer& expected);

} // namespace wurp::testing
