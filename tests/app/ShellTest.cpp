/*
 * Checks the title banner and the two ways of ending the program from the shell. Calls that end
 * the program run inside Ends, which hands back the status and report as an optional value, so the
 * test goes on and can inspect the screen left behind.
 */
#include <gtest/gtest.h>

#include "app/Shell.h"
#include "console/Console.h"
#include "support/Ends.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

TEST(ShowBanner, WritesTwoTitleLinesChangingOnlyTheForeground)
{
    TestBackend backend;
    Console console(backend);
    // The blue background is set before the clear so that a banner that touched the background
    // would be noticed: blue with foreground 9 is 0x19 and with foreground 7 is 0x17.
    console.SetTextBackground(1);
    console.ClearScreen();
    ShowBanner(console);
    const ScreenBuffer& screen = backend.shownScreen;
    // The 26 characters of the title stand in columns 26 to 51, the edges tested below; 25 + 26 +
    // 29 fills the 80 columns.
    EXPECT_EQ(RowText(screen, 1), std::string(25, ' ') + "WURP Application Generator" + std::string(29, ' '));
    EXPECT_EQ(RowText(screen, 2), std::string(23, ' ') + "Programmed by : Quenbar [WURP]." + std::string(26, ' '));
    EXPECT_EQ(screen.At(26, 1).attribute, 0x19);
    EXPECT_EQ(screen.At(51, 1).attribute, 0x19);
    EXPECT_EQ(screen.At(24, 2).attribute, 0x17);
    EXPECT_EQ(screen.At(54, 2).attribute, 0x17);
    EXPECT_EQ(screen.At(80, 2).attribute, 0x17) << "the clear's blue stays beyond the text";
    EXPECT_EQ(backend.shownCursor, (CursorPosition{1, 3}));
    EXPECT_EQ(console.TextAttr(), 0x17);
}

TEST(AbortProgram, ShowsTheFarewellAndEndsWithStatusZero)
{
    TestBackend backend;
    Console console(backend);
    // Gives the farewell something to clear away; the loop over rows 3 to 25 and the exact first
    // row would show leftovers.
    console.WriteText("old screen");
    const auto end = Ends([&] { AbortProgram(console); });
    // Stops the test here if the call came back, since the optional would be empty and must not be
    // read.
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 0);
    EXPECT_TRUE(end->report.empty());
    const ScreenBuffer& screen = backend.shownScreen;
    EXPECT_EQ(TextAt(screen, 1, 1, 33), "Thanks for aborting the program. ");
    EXPECT_EQ(TextAt(screen, 1, 2, 26), "Have a nice WURP'ing day. ");
    for (int row = 3; row <= 25; ++row)
        EXPECT_EQ(RowText(screen, row), std::string(80, ' ')) << row;
    EXPECT_EQ(screen.At(1, 1).attribute, 0x07);
    // Two lines of text and one empty row put the cursor on row 4.
    EXPECT_EQ(backend.shownCursor, (CursorPosition{1, 4}));
}

TEST(ExitProgram, EndsWithTheStatusAndLeavesTheScreen)
{
    TestBackend backend;
    Console console(backend);
    console.WriteText("kept");
    // Unlike the abort, this ending needs no console and writes nothing, so the text from before
    // must still be on the screen.
    const auto end = Ends([] { ExitProgram(42); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 42);
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 1, 4), "kept");
}

} // namespace
} // namespace wurp::testing
