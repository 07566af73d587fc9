/*
 * Pins down the behaviour of Console and of the text streams built on it, using a fake backend
 * that records the screen, cursor, waits, bells, keys and output bytes. Calls go in through the
 * console or a stream, and the tests read the result from the backend. I/O failures are kept until
 * CheckIo is called, which ends the program with a runtime error. A break is likewise remembered
 * until a write or ReadKey acts on it. Ends() runs such a call and hands back the exit status and
 * report, so a test can go on after the program would have ended.
 */
#include <gtest/gtest.h>

#include "console/Console.h"
#include "support/Ends.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

class ConsoleTest : public ::testing::Test {
protected:
    TestBackend backend;
    // Must be declared after the backend, since members are constructed in declaration order and
    // the console is given a reference to it.
    Console console{backend};

    void SetUp() override { console.ClearScreen(); }
};

TEST_F(ConsoleTest, ClearScreenFillsWithTextAttrAndHomesTheCursor)
{
    // 20 is 16 + 4: the 16 turns on the blink bit 80h and 4 is the colour. With background 1 in
    // bits 4 to 6 the attribute becomes 80h + 10h + 04h = 94h.
    console.SetTextColor(20); // foreground 4 with blink
    console.SetTextBackground(1);
    console.GotoXY(10, 10);
    console.ClearScreen();
    for (int i = 0; i < ScreenCells; ++i)
        ASSERT_EQ(backend.shownScreen[i], (Cell{' ', 0x94}));
    EXPECT_EQ(backend.shownCursor, (CursorPosition{1, 1}));
}

TEST(ConsoleStart, TextAttrComesFromTheCellUnderTheCursorWithoutBlink)
{
    TestBackend backend;
    // Has to be set before the console is constructed, because the constructor takes its attribute
    // from the screen. Dropping bit 7 turns 9Eh into 1Eh.
    backend.startAttribute = 0x9E;
    Console console(backend);
    EXPECT_EQ(console.TextAttr(), 0x1E);
}

TEST_F(ConsoleTest, GotoXYOutOfRangeDoesNothing)
{
    console.GotoXY(5, 6);
    // A single bad coordinate rejects the whole move: {0, 6} has a valid row, yet the cursor stays
    // at 5,6 and is not clamped or half moved.
    for (auto [column, row] : {std::pair{0, 6}, {81, 6}, {5, 0}, {5, 26}, {0, 0}, {255, 255}}) {
        console.GotoXY(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
        EXPECT_EQ(console.Cursor(), (CursorPosition{5, 6})) << column << "," << row;
    }
    console.GotoXY(80, 25);
    EXPECT_EQ(backend.shownCursor, (CursorPosition{80, 25}));
}

TEST_F(ConsoleTest, ColourRules)
{
    struct Case {
        const char* what;
        void (Console::*operation)(std::uint8_t);
        std::uint8_t argument;
        std::uint8_t before;
        std::uint8_t after;
    };
    // The foreground takes the low four bits of the argument and sets or clears blink, so 255
    // gives colour 15 with blink. The background takes the low three bits, so 9 becomes 1, and
    // leaves the other bits alone.
    const Case cases[] = {
        {"foreground 15", &Console::SetTextColor, 15, 0x17, 0x1F},
        {"foreground clears blink", &Console::SetTextColor, 7, 0x9F, 0x17},
        {"16 + n is n with blink", &Console::SetTextColor, 16 + 9, 0x07, 0x89},
        {"255 is white with blink", &Console::SetTextColor, 255, 0x10, 0x9F},
        {"background 1", &Console::SetTextBackground, 1, 0x07, 0x17},
        {"background 9 is 1", &Console::SetTextBackground, 9, 0x07, 0x17},
        {"background keeps blink and foreground", &Console::SetTextBackground, 0, 0x9F, 0x8F},
    };
    for (const Case& c : cases) {
        TestBackend fresh;
        // A console drops blink from the attribute it starts with, so bit 7 cannot be set up this
        // way. Where a case needs it, SetTextColor adds it: for 9Fh the start is 1Fh and the
        // colour 15 + 16.
        fresh.startAttribute = c.before & 0x7F;
        Console con(fresh);
        if (c.before & 0x80)
            con.SetTextColor(static_cast<std::uint8_t>((c.before & 0x0F) + 16));
        ASSERT_EQ(con.TextAttr(), c.before) << c.what;
        (con.*c.operation)(c.argument);
        EXPECT_EQ(con.TextAttr(), c.after) << c.what;
    }
}

TEST_F(ConsoleTest, EightyCharactersFromRow24EndOnRow25WithoutScrolling)
{
    console.GotoXY(1, 1);
    console.WriteText("top");
    console.GotoXY(1, 24);
    console.WriteText(std::string(80, 'x'));
    // The wrap happens as soon as column 80 is written, not when the next character comes. Moving
    // from row 24 to row 25 needs no scroll, so "top" is still on row 1.
    EXPECT_EQ(console.Cursor(), (CursorPosition{1, 25}));
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 1, 3), "top");
    EXPECT_EQ(RowText(backend.shownScreen, 24), std::string(80, 'x'));
}

TEST_F(ConsoleTest, EightyCharactersFromRow25ScrollOneRow)
{
    console.WriteText("top");
    console.GotoXY(1, 2);
    console.WriteText("second");
    console.SetTextBackground(1);
    console.GotoXY(1, 25);
    // The 80th character wraps below the last row, so the screen scrolls at once: "second" moves
    // from row 2 to row 1 and the new text from row 25 to row 24. The new bottom row is filled
    // with the current attribute, 17h, not with that of the old cells.
    console.WriteText(std::string(80, 'x'));
    EXPECT_EQ(console.Cursor(), (CursorPosition{1, 25}));
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 1, 6), "second");
    EXPECT_EQ(RowText(backend.shownScreen, 24), std::string(80, 'x'));
    for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(backend.shownScreen.At(column, 25), (Cell{' ', 0x17}));
}

TEST_F(ConsoleTest, WriteLineOnRow25Scrolls)
{
    console.WriteText("gone");
    console.GotoXY(1, 25);
    console.SetTextBackground(1);
    console.WriteLine("last");
    EXPECT_EQ(console.Cursor(), (CursorPosition{1, 25}));
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 24, 4), "last");
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 1, 4), "    ");
    EXPECT_EQ(backend.shownScreen.At(1, 25), (Cell{' ', 0x17}));
}

TEST_F(ConsoleTest, WriteLineOfEightyCharactersLeavesAnEmptyRowBelow)
{
    // The full row already wraps the cursor to row 2, and the line end then moves it on to row 3.
    console.WriteLine(std::string(80, 'y'));
    EXPECT_EQ(console.Cursor(), (CursorPosition{1, 3}));
    EXPECT_EQ(RowText(backend.shownScreen, 2), std::string(80, ' '));
}

TEST_F(ConsoleTest, ControlCharactersActAndOthersAreGlyphs)
{
    console.GotoXY(1, 5);
    // The first backspace is at column 1 and has no effect. After a, b and c the cursor is at
    // column 4, and the last backspace takes it to 3. The literal is split because letters such as
    // a, b and c would otherwise be read as further hex digits of the escape before them.
    console.WriteText(std::string("\x08" "ab\x07" "c\x08", 6));
    EXPECT_EQ(console.Cursor(), (CursorPosition{3, 5}));
    EXPECT_EQ(backend.bells, 1);
    EXPECT_EQ(TextAt(backend.shownAtBell, 1, 5, 3), "ab ") << "what came before the bell shows when it sounds";
    // A line feed moves down and keeps the column, so d lands at column 3 of row 6. The carriage
    // return goes back to column 1 without a new row, where e is written.
    console.WriteText(std::string("\x0a" "d\x0d" "e", 4));
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 6, 4), "e d ");
    console.GotoXY(1, 10);
    // The explicit length is needed because the string starts with a zero byte, which would
    // otherwise end it. Each of the 7 bytes takes one cell, so the cursor ends at column 8.
    console.WriteText(std::string("\x00\x1b[2J\x01\xff", 7));
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 10, 7), std::string("\x00\x1b[2J\x01\xff", 7));
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 1, 3), "   ") << "the escape sequence must not act";
    EXPECT_EQ(console.Cursor(), (CursorPosition{8, 10}));
}

TEST_F(ConsoleTest, ReadKeyDeliversExtendedKeysInTwoSteps)
{
    // ReadKey takes Up off the queue in the first step, returns 0 and holds the scan code 72
    // inside the console. That is why four of five keys remain, and why discarding the queue does
    // not lose the second step.
    backend.QueueKeys({keys::Up, {'a', 0x1E}, keys::F1, {224, 0}, keys::Esc});
    EXPECT_EQ(console.ReadKey(), 0);
    EXPECT_EQ(backend.pendingKeys(), 4u);
    backend.DiscardKeys();
    EXPECT_TRUE(console.KeyPressed()) << "the pending second step counts as a waiting key";
    EXPECT_EQ(console.ReadKey(), 72);
    EXPECT_FALSE(console.KeyPressed());
    // A pair of 224 and 0 has no scan code to deliver, so 224 comes back as an ordinary character
    // in one step. A pair of two zeros reads as 3.
    backend.QueueKeys({{'a', 0x1E}, keys::F1, {224, 0}, {0, 0}});
    EXPECT_EQ(console.ReadKey(), 'a');
    EXPECT_EQ(console.ReadKey(), 0);
    EXPECT_EQ(console.ReadKey(), 59);
    EXPECT_EQ(console.ReadKey(), 224) << "a typed alpha is a character";
    EXPECT_EQ(console.ReadKey(), 3);
}

TEST_F(ConsoleTest, ReadKeystrokeReportsTheEnhancedPair)
{
    backend.QueueKeys({keys::Up, keys::F1});
    // The whole pair comes back in one call and no second step is left behind, so KeyPressed() is
    // true here just because F1 still waits.
    EXPECT_EQ(console.ReadKeystroke(), keys::Up);
    EXPECT_TRUE(console.KeyPressed());
    EXPECT_EQ(console.ReadKeystroke(), keys::F1);
    EXPECT_FALSE(console.KeyPressed());
}

TEST_F(ConsoleTest, BreakIsActedOnAtTheNextWriteAndEndsWith255)
{
    console.SetTextBackground(1);
    console.GotoXY(10, 3);
    backend.PressBreak();
    backend.QueueText("abc");
    // The delay runs its full time although a break is already pending.
    console.Delay(100);
    EXPECT_EQ(backend.clock, 100u);
    // The character is drawn before the break is acted on, so x is at column 10 and ^C at 11 and
    // 12, in the current colours. The cursor then moves to the start of the next row.
    const auto end = Ends([&] { console.WriteText("x"); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 255);
    EXPECT_TRUE(end->report.empty());
    EXPECT_EQ(TextAt(backend.shownScreen, 10, 3, 3), "x^C");
    EXPECT_EQ(backend.shownScreen.At(12, 3).attribute, 0x17);
    EXPECT_EQ(backend.shownCursor, (CursorPosition{1, 4}));
    EXPECT_EQ(backend.pendingKeys(), 0u) << "the queue is discarded";
}

TEST_F(ConsoleTest, BreakEndsReadKey)
{
    backend.PressBreak();
    const auto end = Ends([&] { console.ReadKey(); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 255);
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 1, 2), "^C");
}

TEST_F(ConsoleTest, NoBreakCheckOutsideTheCheckPoints)
{
    backend.PressBreak();
    EXPECT_TRUE(console.KeyPressed());
    console.Delay(10);
    console.GotoXY(2, 2);
    console.ClearScreen();
    // Reading the break as a keystroke does not cancel it. The request is remembered apart from
    // the key queue, so the following WriteLine still ends the program.
    EXPECT_EQ(console.ReadKeystroke(), keys::Break);
    EXPECT_TRUE(Ends([&] { console.WriteLine(); }).has_value());
}

TEST_F(ConsoleTest, DelayOfZeroDoesNotWait)
{
    console.Delay(0);
    console.Delay(55);
    EXPECT_EQ(backend.waits, (std::vector<std::uint16_t>{55}));
}

TEST_F(ConsoleTest, RuntimeErrorReport)
{
    backend.stdOutIsTerminal = false;
    backend.failStdOutWriteAt = 0;
    backend.stdOutError = IoAccessDenied;
    StdOutStream out(console);
    out.Open();
    // No error is pending after Open, so this check passes. The 200 bytes then overflow the
    // buffer, and the first write to the output fails.
    console.CheckIo({0x0004, 0x0010});
    out.Write(std::string(200, 'z'));
    // The report carries the address given to the check that finds the error, not the place of the
    // failed write, and pads the code to three digits.
    const auto end = Ends([&] { console.CheckIo({0x0002, 0x00AF}); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 5);
    EXPECT_EQ(end->report, "Runtime error 005 at 0002:00AF.\r\n");
}

TEST_F(ConsoleTest, RedirectedStdOutIsBufferedIn128ByteBlocks)
{
    backend.stdOutIsTerminal = false;
    StdOutStream out(console);
    out.Open();
    out.Write(std::string(75, 'a'));
    EXPECT_TRUE(backend.stdOut.empty());
    // 75 + 75 = 150 bytes: the buffer is written out when it reaches 128, in the middle of this
    // text, and the remaining 22 wait for Close.
    out.Write(std::string(75, 'b'));
    EXPECT_EQ(backend.stdOut.size(), 128u);
    out.Close();
    console.CheckIo({});
    EXPECT_EQ(backend.stdOut, std::string(75, 'a') + std::string(75, 'b'));
    EXPECT_EQ(backend.stdOutWriteSizes, (std::vector<std::size_t>{128, 22}));
    EXPECT_EQ(RowText(backend.shownScreen, 1), std::string(80, ' ')) << "nothing reaches the screen";

    // A closed stream can be opened again, and its output continues after the first 150 bytes.
    out.Open();
    out.Write("again");
    out.Close();
    EXPECT_EQ(backend.stdOut.substr(150), "again");
}

TEST_F(ConsoleTest, StdOutOnTheTerminalGoesThroughTheConsoleDriver)
{
    console.SetTextColor(9);
    StdOutStream out(console);
    out.Open();
    // The sequences place the cursor at row 5, column 10 and select bold red, which becomes
    // attribute 0Ch. Unlike WriteText, this path acts on escape sequences, and the text is on the
    // screen before Close.
    out.Write("\x1b[5;10H\x1b[1;31mhi");
    console.CheckIo({});
    EXPECT_EQ(backend.shownCursor, (CursorPosition{12, 5}));
    EXPECT_EQ(backend.shownScreen.At(10, 5), (Cell{'h', 0x0C}));
    out.Close();
    console.CheckIo({});
    EXPECT_EQ(console.TextAttr(), 0x09) << "the stream's colours are its own";
    // The cursor is shared with the stream, so this goes on at column 12, but in the console's own
    // colour 9.
    console.WriteText("!");
    EXPECT_EQ(backend.shownScreen.At(12, 5), (Cell{'!', 0x09}));
    EXPECT_TRUE(backend.stdOut.empty());
}

TEST_F(ConsoleTest, TextFileIsCreatedWrittenAndClosed)
{
    TextFile file(console);
    file.Rewrite("AB-WURP.APP");
    console.CheckIo({});
    file.Write("line\r\n");
    file.Close();
    console.CheckIo({});
    EXPECT_EQ(backend.files.at("AB-WURP.APP"), "line\r\n");
}

TEST_F(ConsoleTest, TextFileFailuresReachCheckIo)
{
    backend.createError = IoPathNotFound;
    TextFile file(console);
    file.Rewrite("X");
    auto end = Ends([&] { console.CheckIo({0x0003, 0x0020}); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->report, "Runtime error 003 at 0003:0020.\r\n");

    backend.createError.reset();
    backend.diskSpace = 100;
    // The same object can be used again after a failed Rewrite, and the earlier error must not
    // show up in the next check.
    file.Rewrite("Y");
    console.CheckIo({});
    // 120 bytes fit in the 128-byte buffer, so the full disk goes unnoticed until Close writes
    // them. The 100 bytes that fit are kept in the file, and the check then ends with status 101.
    file.Write(std::string(120, 'q'));
    console.CheckIo({}) ;
    file.Close();
    end = Ends([&] { console.CheckIo({0x0003, 0x0030}); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 101);
    EXPECT_EQ(backend.files.at("Y").size(), 100u);
}

} // namespace
} // namespace wurp::testing
