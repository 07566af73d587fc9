#pragma once

#include <cstdint>

namespace wurp {

class Console;

// The two title lines that head the form, save and closing screens, written
// from the cursor. Only the foreground changes.
void ShowBanner(Console& console);

// The farewell screen through which Esc leaves the program; exit status 0.
[[noreturn]] void AbortProgram(Console& console);

// Ends the program at once from any depth with `status`.
[[noreturn]] void ExitProgram(std::uint8_t status);

} // namespace wurp
