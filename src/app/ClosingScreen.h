#pragma once

#include <string_view>

namespace wurp {

class Console;

// What the closing screen tells about the headquarters board.
struct BoardContact {
    std::string_view dialNumber;
    std::string_view systemPassword;
    std::string_view newUserPassword;
};

// Where to send the application file; drawn once after it has been saved.
// Does not wait for a key. The first names the board this build was made for.
void ShowClosingScreen(Console& console);
void ShowClosingScreen(Console& console, const BoardContact& board);

} // namespace wurp
