/*
 * Compares the drawn form with a screen built by hand, first as a whole for one kind and then row
 * by row for the labels of the different kinds. DrawForm paints the common parts and
 * DrawKindLabels is called after it to fill rows 16 to 20. Kinds without a spec are included to
 * show that those rows then stay blank.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Console.h"
#include "form/FormScreen.h"
#include "support/ScreenAssertions.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

// Writes straight into the expected buffer, bypassing the console, so that the expectation does
// not rest on the code under test. The text must fit in the row, as nothing wraps.
void Put(ScreenBuffer& screen, int column, int row, std::string_view text, std::uint8_t attribute)
{
    for (char c : text)
        screen.At(column++, row) = Cell{static_cast<std::uint8_t>(c), attribute};
}

std::string Blank(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

TEST(DrawForm, DrawsTheArtistFormCellByCell)
{
    TestBackend backend;
    Console console(backend);
    // Leaves text and an odd cursor position behind, so the test fails if DrawForm relies on a
    // clear screen.
    console.WriteText("the menu was here");
    console.GotoXY(30, 14);

    DrawForm(console);
    DrawKindLabels(console, Artist);

    ScreenBuffer expected;
    expected.Fill(Cell{' ', 0x07});
    Put(expected, 1, 1, Blank(25) + "WURP Application Generator", 0x09);
    Put(expected, 1, 2, Blank(23) + "Programmed by : Quenbar [WURP].", 0x07);
    Put(expected, 2, 4, "Handle [Alias]      :", 0x07);
    Put(expected, 2, 5, "Real Name           :", 0x07);
    Put(expected, 2, 6, "Age                 :", 0x07);
    Put(expected, 2, 7, "City                :", 0x07);
    Put(expected, 2, 8, "State               :", 0x07);
    Put(expected, 2, 9, "Voice Line          :", 0x07);
    Put(expected, 42, 4, "Mothers Maiden Name :", 0x07);
    Put(expected, 42, 5, "Fathers Maiden Name :", 0x07);
    Put(expected, 42, 6, "Sisters Name", 0x07);
    Put(expected, 42, 7, " [If under 12]      :", 0x07);
    Put(expected, 2, 12, "Name & Number of 2  :", 0x07);
    Put(expected, 2, 13, " boards you call    :", 0x07);
    Put(expected, 2, 16, "Years into art      :", 0x07);
    Put(expected, 2, 17, "Favorite Forms of   :", 0x07);
    Put(expected, 2, 18, " Art                :", 0x07);
    Put(expected, 2, 19, "Groups Affiliated   :", 0x07);
    Put(expected, 2, 20, "                    :", 0x07);
    // The three parts of row 24 meet without a gap: columns 1 to 26, 27 to 55 and 56 to 80.
    Put(expected, 1, 24, std::string(25, '\xC4') + ' ', 0x09);
    Put(expected, 27, 24, "Esc - Aborts / F1 - Saves App", 0x07);
    Put(expected, 56, 24, ' ' + std::string(24, '\xC4'), 0x09);

    ExpectSameScreen(backend.shownScreen, expected);
    // The last label starts at column 2 and is 21 characters long, so the cursor rests in column
    // 23 of row 20.
    EXPECT_EQ(backend.shownCursor, (CursorPosition{23, 20}));
    EXPECT_EQ(console.TextAttr(), 0x07);
}

TEST(DrawKindLabels, WritesTheFiveLabelsOfTheKind)
{
    struct Case {
        ApplicationKind kind;
        std::vector<std::string> labels;  // rows 16 to 20 from column 2
    };
    // A lone colon marks an answer line whose label has no text. Kinds without a spec expect 21
    // spaces instead, with no colon.
    const std::string blank = Blank(20) + ":";
    const std::vector<Case> cases{
        {Artist, {"Years into art      :", "Favorite Forms of   :", " Art                :", "Groups Affiliated   :",
                  blank}},
        {Courier, {"Area Codes you call :", "Modem Speed         :", "Years on the scene  :",
                   "Groups Affiliated   :", blank}},
        {Coder, {"Languages you know  :", "Languages you speak :", " fluently in        :", "Groups Affiliated   :",
                 blank}},
        {DistroSite, {"Board Name          :", "Board Number        :", "Stats               :", blank, blank}},
        {OtherMember, {"What the wurp ya    :", " gonna do?          :", blank, blank, blank}},
        {0, {Blank(21), Blank(21), Blank(21), Blank(21), Blank(21)}},
        {6, {Blank(21), Blank(21), Blank(21), Blank(21), Blank(21)}},
        {-1, {Blank(21), Blank(21), Blank(21), Blank(21), Blank(21)}},
    };
    for (const Case& c : cases) {
        TestBackend backend;
        Console console(backend);
        DrawForm(console);
        DrawKindLabels(console, c.kind);
        for (int i = 0; i < 5; ++i) {
            const int row = 16 + i;
            // One space, the 21 label cells and 58 spaces make up the full 80 columns, so stray
            // text anywhere in the row is noticed.
            EXPECT_EQ(RowText(backend.shownScreen, row), " " + c.labels[static_cast<std::size_t>(i)] + Blank(58))
                << "kind " << c.kind << " row " << row;
            // Column 22 is the label's last cell, where the colon stands if there is one.
            EXPECT_EQ(backend.shownScreen.At(22, row).attribute, 0x07);
        }
        EXPECT_EQ(console.TextAttr(), 0x07);
    }
}

} // namespace
} // namespace wurp::testing
