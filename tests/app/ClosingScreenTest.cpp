/*
 * Compares the closing screen cell by cell with a model built here. ScreenFor lists the expected
 * rows for a given dial number and two passwords, wrapping long texts as the console does, and
 * ExpectScreen checks character and colour of each cell against that list. One test draws the
 * settings of the build over a used screen; the other passes its own settings, with a fresh
 * backend and console for each case so that nothing carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BoardSettings.h"
#include "app/ClosingScreen.h"
#include "console/Console.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

constexpr std::uint8_t LightBlue = 0x09;
constexpr std::uint8_t LightGrey = 0x07;

// One expected screen row, starting in column 1. The attribute counts for the cells of the text
// alone, so on an empty line it has no effect.
struct Line {
    std::string text;
    std::uint8_t attribute;
};

// Every cell of rows 1-25: the lines' texts in their colours, all else a
// blank in the attribute of the clear.
void ExpectScreen(const ScreenBuffer& screen, const std::vector<Line>& lines, std::uint8_t clearAttribute)
{
    for (int row = 1; row <= ScreenRows; ++row) {
        // Rows past the end of the list are expected to be blank, which also catches old text left
        // further down.
        const Line line = row <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(row - 1)]
                                                                : Line{"", clearAttribute};
        for (int column = 1; column <= ScreenColumns; ++column) {
            const auto index = static_cast<std::size_t>(column - 1);
            const bool written = index < line.text.size();
            // The cast keeps bytes from 0x80 up, such as 0xDB, from turning negative where char is
            // signed.
            const Cell expected{static_cast<std::uint8_t>(written ? line.text[index] : ' '),
                                written ? line.attribute : clearAttribute};
            const Cell actual = screen.At(column, row);
            EXPECT_EQ(actual.character, expected.character) << "column " << column << ", row " << row;
            EXPECT_EQ(actual.attribute, expected.attribute) << "column " << column << ", row " << row;
        }
    }
}

// With settings that each fit on one row this yields 15 rows: seven fixed ones, the number, the
// speed, the two passwords and four more. The cursor is then expected on row 16.
std::vector<Line> ScreenFor(const std::string& dialNumber, const std::string& systemPassword,
                            const std::string& newUserPassword)
{
    std::vector<Line> lines{
        {std::string(25, ' ') + "WURP Application Generator", LightBlue},
        {std::string(23, ' ') + "Programmed by : Quenbar [WURP].", LightGrey},
        {"", LightGrey},
        {"", LightGrey},
        {"Send all applications for WURP to :", LightBlue},
        {"", LightBlue},
        {"Gloam Pit", LightGrey},
    };
    // A line of n bytes takes n / 80 + 1 rows: one that ends in column 80
    // leaves an empty row below it.
    auto addWrapped = [&lines](const std::string& text) {
        // The test is "up to and including" the size, so an empty text still adds one row, and a
        // text of 80 bytes adds a full row and then an empty one; substr accepts a start equal to
        // the size.
        for (std::size_t start = 0; start <= text.size(); start += ScreenColumns)
            lines.push_back({text.substr(start, ScreenColumns), LightGrey});
    };
    addWrapped(dialNumber);
    lines.push_back({"14.4k / 24 Hours", LightGrey});
    // The label is wrapped together with the password, since it takes up columns of the same row.
    addWrapped("System Password : " + systemPassword);
    addWrapped("NUP : " + newUserPassword);
    lines.push_back({"WURP WHQ", LightGrey});
    lines.push_back({"", LightGrey});
    lines.push_back({"Include application & artwork in a .ZIP file if you would like.", LightGrey});
    lines.push_back({"", LightGrey});
    return lines;
}

TEST(ClosingScreen, DrawsTheBoardOfTheBuildOnFifteenRowsOverWhateverWasThere)
{
    TestBackend backend;
    Console console(backend);
    console.SetTextColor(15);
    // Fills twelve and a half rows, so anything the clear missed would show up. The cursor is then
    // moved far away to prove that drawing does not depend on where it stood.
    console.WriteText(std::string(1000, '#'));
    console.GotoXY(70, 25);

    ShowClosingScreen(console);

    // The clear takes the white on black that the save screen left.
    ExpectScreen(backend.shownScreen,
                 ScreenFor(std::string(BoardDialNumber), std::string(BoardSystemPassword),
                           std::string(BoardNewUserPassword)),
                 0x0F);
    // Holds while each setting of the build fits on its row: fewer than 80 bytes for the dial
    // number, 62 for the system password and 74 for the new user password.
    EXPECT_EQ(backend.shownCursor, (CursorPosition{1, 16}));
    EXPECT_EQ(console.TextAttr(), LightGrey);
    EXPECT_EQ(backend.pendingKeys(), 0u);
    EXPECT_TRUE(backend.stdOut.empty());
}

TEST(ClosingScreen, WritesTheSettingsAsGivenAndWrapsLongOnes)
{
    struct Case {
        const char* name;
        BoardContact board;
        int cursorRow;
    };
    // 14 + 70 = 84 bytes take two rows, which moves the cursor from row 16 to 17.
    const std::string longNumber = "[555]555-0100 " + std::string(70, '9');
    // The label "System Password : " takes 18 columns, so this password ends exactly in column 80.
    const std::string rowFilling(80 - 18, 'P');
    // With the six characters of "NUP : " this makes 166 bytes, so 166 / 80 + 1 = 3 rows and a
    // cursor on row 18.
    const std::string threeRowsLong(160, 'N');
    const Case cases[] = {
        {"usual", {"[555]555-0100", "SYSPASS", "NEWUSERPW"}, 16},
        {"empty passwords leave the labels alone", {"[555]555-0100", "", ""}, 16},
        {"empty dial number leaves its row blank", {"", "SYSPASS", "NEWUSERPW"}, 16},
        {"a long number pushes the rows below down", {longNumber, "SYSPASS", "NEWUSERPW"}, 17},
        {"a password up to column 80 leaves an empty row", {"[555]555-0100", rowFilling, "NEWUSERPW"}, 17},
        {"a password over three rows", {"[555]555-0100", "SYSPASS", threeRowsLong}, 18},
        {"bytes kept as they are", {"\xDB\xB0 \"q\\", "\x80\xFF", "a b"}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBackend backend;
        Console console(backend);
        ShowClosingScreen(console, c.board);
        // A new console clears in light grey on black, unlike the test above, which set white
        // beforehand.
        ExpectScreen(backend.shownScreen,
                     ScreenFor(std::string(c.board.dialNumber), std::string(c.board.systemPassword),
                               std::string(c.board.newUserPassword)),
                     LightGrey);
        EXPECT_EQ(backend.shownCursor, (CursorPosition{1, c.cursorRow}));
    }
}

} // namespace
} // namespace wurp::testing
