/*
 * Runs the program on an emulated terminal that already holds coloured text and checks what is
 * left when it ends: exit status, screen, cursor, terminal modes and error output. Tests that get
 * as far as a screen go through RunToAbort and then compare the result with the abort screen or
 * with a second run. The remaining ones expect a refusal with status 1 before a key is sent.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/ProgramScreens.h"
#include "support/TerminalHarness.h"

namespace wurp::testing {
namespace {

// What a shell had left on the terminal before the program started.
std::string EarlierOutput(int columns, int rows)
{
    // Each row is filled with one letter on blue, 'B' for row 1 up to 'Z' for row 25 and 'A' for
    // row 26, so a cell the program fails to clear shows in both glyph and background. Rows are
    // placed by cursor address, since a line break after the last one would scroll the top away.
    std::string bytes;
    for (int row = 1; row <= rows; ++row) {
        bytes += "\x1b[" + std::to_string(row) + ";1H\x1b[33;44m";
        bytes += std::string(static_cast<std::size_t>(columns), static_cast<char>('A' + row % 26));
    }
    return bytes + "\x1b[0m\x1b[" + std::to_string(rows) + ";1H$ ";
}

TerminalOptions Options(int columns = 80, int rows = 25)
{
    TerminalOptions options;
    options.columns = columns;
    options.rows = rows;
    options.earlierOutput = EarlierOutput(columns, rows);
    return options;
}

std::size_t Lines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Starts the program and leaves it at the menu with q, which ends it through
// the abort screen.
std::optional<int> RunToAbort(TerminalHarness& terminal)
{
    // The key may arrive while the intro still plays; WaitExit does the real waiting and reads the
    // output meanwhile.
    terminal.Settle(200ms);
    terminal.Send("q");
    return terminal.WaitExit();
}

TEST(TerminalRun, EndsWithStatusZeroAndHandsTheTerminalBack)
{
    TerminalHarness terminal(Options());
    ASSERT_EQ(RunToAbort(terminal), 0);

    ExpectAbortScreen(terminal);
    EXPECT_EQ(terminal.Background(1, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(terminal.Background(80, 25), (Rgb{0, 0, 0}));
    EXPECT_TRUE(terminal.CursorVisible());

    EXPECT_TRUE(terminal.ModesRestored());
    EXPECT_TRUE(terminal.AutowrapOnAtEnd());
    EXPECT_TRUE(terminal.ColoursResetAtEnd());
    // On an alternate screen the farewell would vanish when the terminal switched back.
    EXPECT_EQ(terminal.Output().find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
    EXPECT_EQ(terminal.StdErr(), "");
    EXPECT_TRUE(terminal.Files().empty());
}

TEST(TerminalRun, ALargerTerminalKeepsEverythingBeyondTheScreenBlank)
{
    TerminalHarness terminal(Options(100, 30));
    ASSERT_EQ(RunToAbort(terminal), 0);

    ExpectAbortScreen(terminal);
    // The earlier output had filled all 100 x 30 cells, so these blanks prove erasing, not
    // untouched cells.
    EXPECT_TRUE(terminal.Blank(81, 1, 100, 30));
    EXPECT_TRUE(terminal.Blank(1, 26, 100, 30));
    EXPECT_EQ(terminal.Background(100, 30), (Rgb{0, 0, 0}));
    EXPECT_TRUE(terminal.ModesRestored());
}

TEST(TerminalRun, ArgumentsAreIgnored)
{
    TerminalHarness plain(Options());
    ASSERT_EQ(RunToAbort(plain), 0);

    TerminalOptions options = Options();
    options.arguments = {"--help", "-v", "AB", ""};
    TerminalHarness withArguments(options);
    ASSERT_EQ(RunToAbort(withArguments), 0);

    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(withArguments.RowText(row), plain.RowText(row)) << "row " << row;
    EXPECT_EQ(withArguments.Cursor(), plain.Cursor());
    EXPECT_EQ(withArguments.StdErr(), "");
}

TEST(TerminalRun, StandardOutputRedirectedToAFileLeavesTheScreenOnTheTerminal)
{
    TerminalOptions options = Options();
    options.stdOutFile = "out.txt";
    TerminalHarness terminal(options);
    ASSERT_EQ(RunToAbort(terminal), 0);

    ExpectAbortScreen(terminal);
    EXPECT_TRUE(terminal.ModesRestored());
    EXPECT_TRUE(terminal.AutowrapOnAtEnd());
    const auto pictures = terminal.FileBytes("out.txt");
    ASSERT_TRUE(pictures.has_value());
    // With position 0, rfind can match only at the start, so this is a starts-with test.
    EXPECT_EQ(pictures->rfind("\x1b[40m\x1b[2J", 0), 0u) << "the pictures go to the file";
    EXPECT_EQ(terminal.Output().find("\x1b[40m"), std::string::npos) << "and not to the terminal";
}

struct SmallTerminal {
    int columns;
    int rows;
};

class TooSmallTerminal : public ::testing::TestWithParam<SmallTerminal> {};

TEST_P(TooSmallTerminal, RefusesWithOneLineOnStandardErrorAndLeavesTheTerminalAlone)
{
    const SmallTerminal size = GetParam();
    TerminalHarness terminal(Options(size.columns, size.rows));
    ASSERT_EQ(terminal.WaitExit(), 1);

    const std::string found = std::to_string(size.columns) + " x " + std::to_string(size.rows);
    EXPECT_EQ(Lines(terminal.StdErr()), 1u) << terminal.StdErr();
    EXPECT_NE(terminal.StdErr().find("80 x 25"), std::string::npos) << terminal.StdErr();
    EXPECT_NE(terminal.StdErr().find(found), std::string::npos) << terminal.StdErr();
    // Output holds only what the program wrote; the earlier output went straight into the
    // emulator.
    EXPECT_EQ(terminal.Output(), "");
    EXPECT_EQ(terminal.Glyph(1, 1), "B") << "the earlier output stays";
    EXPECT_TRUE(terminal.ModesRestored());
}

// One column short, one row short, and both.
INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallTerminal,
                         ::testing::Values(SmallTerminal{79, 25}, SmallTerminal{80, 24}, SmallTerminal{40, 12}));

TEST(TerminalRun, WithoutATerminalRefusesWithOneLineOnStandardError)
{
    TerminalOptions options;
    options.withoutTerminal = true;
    options.stdOutFile = "out.txt";
    TerminalHarness terminal(options);
    ASSERT_EQ(terminal.WaitExit(), 1);

    EXPECT_EQ(Lines(terminal.StdErr()), 1u) << terminal.StdErr();
    EXPECT_NE(terminal.StdErr().find("/dev/tty"), std::string::npos) << terminal.StdErr();
    // The harness creates the file for the redirection, so an empty string means it exists and
    // nothing was written.
    EXPECT_EQ(terminal.FileBytes("out.txt"), "");
}

} // namespace
} // namespace wurp::testing
