/*
 * Feeds ANSI escape sequences through the standard output stream and compares the resulting screen
 * cells, cursor and colours. SetUp clears the screen before it opens the stream, so each test
 * starts from a blank screen. Stream and console draw on one screen with one cursor but keep
 * separate colours, and several tests depend on that split.
 */
#include <gtest/gtest.h>

#include "console/Console.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

// Bytes through the standard output while it is the terminal.
class AnsiInterpreterTest : public ::testing::Test {
protected:
    TestBackend backend;
    Console console{backend};
    StdOutStream out{console};

    void SetUp() override
    {
        console.ClearScreen();
        out.Open();
    }
    void Send(std::string_view bytes)
    {
        out.Write(bytes);
        console.CheckIo({});
    }
    const Cell& At(int column, int row) const { return backend.shownScreen.At(column, row); }
};

TEST_F(AnsiInterpreterTest, CursorPositionAndForward)
{
    // "ab" fills columns 30 and 31, the move of 5 goes from 32 to 37, and "c" is drawn there,
    // leaving the cursor at 38.
    Send("\x1b[12;30Hab\x1b[5Cc");
    EXPECT_EQ(TextAt(backend.shownScreen, 30, 12, 9), "ab     c ");
    EXPECT_EQ(backend.shownCursor, (CursorPosition{38, 12}));
    Send("\x1b[H\x1b[C");
    EXPECT_EQ(backend.shownCursor, (CursorPosition{2, 1})) << "parameters default to 1";
}

TEST_F(AnsiInterpreterTest, CursorForwardStopsAtColumn80)
{
    // 75 plus 20 would be 95, so the move is held at 80 without going on to the next row.
    Send("\x1b[3;75H\x1b[20C");
    EXPECT_EQ(backend.shownCursor, (CursorPosition{80, 3}));
    Send("\x1b[99;99H");
    EXPECT_EQ(backend.shownCursor, (CursorPosition{80, 25})) << "positions are kept on the screen";
}

TEST_F(AnsiInterpreterTest, EraseDisplayUsesTheStreamColours)
{
    console.WriteText("old");
    Send("\x1b[5;5H\x1b[41m\x1b[2J");
    EXPECT_EQ(backend.shownCursor, (CursorPosition{1, 1}));
    // 0x47 is the stream's light grey on red. The console's own attribute stays 0x07.
    EXPECT_EQ(At(1, 1), (Cell{' ', 0x47}));
    EXPECT_EQ(At(80, 25), (Cell{' ', 0x47}));
    EXPECT_EQ(console.TextAttr(), 0x07);
}

TEST_F(AnsiInterpreterTest, SaveAndRestoreOneSlot)
{
    Send("\x1b[7;20H\x1b[s\x1b[1;1Hx\x1b[u y");
    EXPECT_EQ(TextAt(backend.shownScreen, 20, 7, 2), " y");
    Send("\x1b[9;9H\x1b[s\x1b[10;10H\x1b[s\x1b[u");
    EXPECT_EQ(backend.shownCursor, (CursorPosition{10, 10})) << "one slot: the last save wins";
}

TEST_F(AnsiInterpreterTest, ColoursFollowTheAnsiOrder)
{
    struct Case {
        const char* parameters;
        std::uint8_t attribute;
    };
    // ANSI numbers red 1 and blue 4, the screen attribute the other way round. So 33 with bold
    // becomes 6 + 8 = 0x0E, and 35;46 becomes 0x35. An empty parameter list acts as 0.
    const Case cases[] = {
        {"0", 0x07},        {"0;1", 0x0F},       {"0;31", 0x04},      {"0;1;31", 0x0C},
        {"0;1;33", 0x0E},   {"0;1;30", 0x08},    {"0;31;41", 0x44},   {"0;1;31;41", 0x4C},
        {"0;1;33;41", 0x4E}, {"0;1;30;41", 0x48}, {"0;1;47", 0x7F},    {"0;34", 0x01},
        {"0;33", 0x06},     {"32", 0x02},        {"35;46", 0x35},     {"37;44", 0x17},
        {"", 0x07},
    };
    for (const Case& c : cases) {
        Send("\x1b[1;1H\x1b[" + std::string(c.parameters) + "mX");
        EXPECT_EQ(At(1, 1).attribute, c.attribute) << c.parameters;
        // Some cases have no leading 0, so without this reset they would inherit bold or a
        // background from the case before.
        Send("\x1b[0m");
    }
}

TEST_F(AnsiInterpreterTest, BackgroundAloneKeepsTheForeground)
{
    Send("\x1b[0;1;33mA\x1b[41mB\x1b[40mC");
    EXPECT_EQ(At(1, 1).attribute, 0x0E);
    EXPECT_EQ(At(2, 1).attribute, 0x4E);
    EXPECT_EQ(At(3, 1).attribute, 0x0E);
}

TEST_F(AnsiInterpreterTest, StreamAndConsoleColoursAreSeparate)
{
    console.SetTextColor(15);
    console.SetTextBackground(1);
    Send("\x1b[1;31m");
    console.GotoXY(1, 2);
    console.WriteText("c");
    // Lands in column 2 because the console's "c" moved the shared cursor there.
    Send("s");
    EXPECT_EQ(At(1, 2), (Cell{'c', 0x1F}));
    EXPECT_EQ(At(2, 2), (Cell{'s', 0x0C}));
    EXPECT_EQ(console.TextAttr(), 0x1F);
}

TEST_F(AnsiInterpreterTest, GlyphsPastTheEdgeStayOnTheScreen)
{
    // "a" and "b" fill columns 79 and 80 of the last row. The screen then scrolls, which lifts
    // them to row 24, and "c" starts the new row 25.
    Send("\x1b[25;79Habc");
    EXPECT_EQ(backend.shownCursor, (CursorPosition{2, 25}));
    EXPECT_EQ(TextAt(backend.shownScreen, 79, 24, 2), "ab");
    EXPECT_EQ(At(1, 25).character, 'c');
}

TEST_F(AnsiInterpreterTest, SequencesNotOursChangeNothingAndPrintNothing)
{
    // Only "q" and "r" may appear. The literal is split before the 7 because a hex escape takes in
    // all hex digits that follow it.
    Send("\x1b[3;3Hq\x1b[?25l\x1b[5A\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18m\x1b" "7r");
    EXPECT_EQ(TextAt(backend.shownScreen, 3, 3, 3), "qr ");
    EXPECT_EQ(At(4, 3).attribute, 0x07);
    EXPECT_EQ(backend.shownCursor, (CursorPosition{5, 3}));
}

TEST_F(AnsiInterpreterTest, ASequenceSplitAcrossWritesStillActs)
{
    // The unfinished sequence, even a half-read number, must survive between writes: "4" and "0"
    // have to join into column 40.
    Send("\x1b[");
    Send("10;");
    Send("4");
    Send("0Hz");
    EXPECT_EQ(At(40, 10).character, 'z');
}

} // namespace
} // namespace wurp::testing
