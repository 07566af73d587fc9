#pragma once

#include <string_view>

#include "support/TerminalHarness.h"

namespace wurp::testing {

// Texts by which the end-to-end tests know the program's screens.
inline constexpr std::string_view FirstCaption = "   Apply for Artist";
inline constexpr std::string_view HandleLabel = "Handle [Alias]      :";

// The farewell of Esc and Q: two light-grey lines, the rest of the screen
// blank, the cursor at column 1 of row 4.
void ExpectAbortScreen(const TerminalHarness& terminal);

} // namespace wurp::testing
