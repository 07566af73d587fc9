/*
 * Checks the emulated screen against the farewell of an early end, with text, colour, blank cells
 * and cursor each reported as a failure that lets the test go on.
 */
#include "support/ProgramScreens.h"

#include <gtest/gtest.h>

namespace wurp::testing {

void ExpectAbortScreen(const TerminalHarness& terminal)
{
    EXPECT_EQ(terminal.TextAt(1, 1, 33), "Thanks for aborting the program. ");
    EXPECT_EQ(terminal.TextAt(1, 2, 26), "Have a nice WURP'ing day. ");
    EXPECT_EQ(terminal.Foreground(1, 1), (Rgb{0xaa, 0xaa, 0xaa}));
    EXPECT_TRUE(terminal.Blank(1, 3, 80, 25));
    EXPECT_TRUE(terminal.Blank(34, 1, 80, 2));
    EXPECT_EQ(terminal.Cursor(), (TerminalPosition{1, 4})) << "the prompt follows the last line";
}

} // namespace wurp::testing
