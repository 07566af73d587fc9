/*
 * Checks attribute painting on a console that draws into a fake backend. The fixture fills the
 * screen with letters in one attribute, so a painted cell stands out by its attribute and a
 * damaged character can be noticed. Painted() then turns the shown screen into a list of
 * coordinates that the tests compare with the expected run. PaintAttr takes a row counted from 0
 * and a column counted from 1, while the listed coordinates count both from 1.
 */
#include <gtest/gtest.h>

#include "console/AttrPainter.h"
#include "console/Console.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

class AttrPainterTest : public ::testing::Test {
protected:
    TestBackend backend;
    Console console{backend};

    // Every cell gets a character of its own and attribute 07h.
    void SetUp() override
    {
        console.SetTextColor(7);
        console.ClearScreen();
        // One cell is left out because a character written at column 80 of row 25 would scroll the
        // screen. Letters repeat after 26 cells, and since 80 leaves a remainder of 2, each row
        // starts two letters later than the one above.
        for (int i = 0; i < ScreenCells - 1; ++i)
            console.WriteText(static_cast<char>('A' + i % 26));
        console.GotoXY(7, 3);
        console.SetTextColor(9);
    }

    // The attributes that differ from 07h, as "column,row" strings.
    std::vector<std::string> Painted() const
    {
        // Cells are collected row by row, so a horizontal run that wraps is listed in painting
        // order.
        std::vector<std::string> cells;
        for (int row = 1; row <= ScreenRows; ++row)
            for (int column = 1; column <= ScreenColumns; ++column)
                if (backend.shownScreen.At(column, row).attribute != 0x07)
                    cells.push_back(std::to_string(column) + "," + std::to_string(row));
        return cells;
    }
};

TEST_F(AttrPainterTest, HorizontalRunRecoloursOnlyItsCells)
{
    const ScreenBuffer before = backend.shownScreen;
    // Row 11 counted from 0 is screen row 12, and 24 cells from column 29 end at 29 + 24 - 1 = 52.
    PaintAttr(console, 11, 29, 0x0F, 24, 0);
    const auto painted = Painted();
    ASSERT_EQ(painted.size(), 24u);
    EXPECT_EQ(painted.front(), "29,12");
    EXPECT_EQ(painted.back(), "52,12");
    for (int i = 0; i < ScreenCells; ++i)
        EXPECT_EQ(backend.shownScreen[i].character, before[i].character);
    EXPECT_EQ(backend.shownCursor, (CursorPosition{7, 3}));
    EXPECT_EQ(console.TextAttr(), 0x09);
}

TEST_F(AttrPainterTest, RunsAtTheEdges)
{
    struct Case {
        std::uint8_t row, column, count, vertical;
        std::vector<std::string> cells;
    };
    // A horizontal run goes on at column 1 of the next row, but a run in either direction stops at
    // the end of the screen: five cells from row 24, column 79 leave just two painted.
    const Case cases[] = {
        {0, 1, 1, 0, {"1,1"}},
        {24, 80, 1, 0, {"80,25"}},
        {0, 79, 4, 0, {"79,1", "80,1", "1,2", "2,2"}},
        {23, 80, 1, 1, {"80,24"}},
        {24, 79, 5, 0, {"79,25", "80,25"}},
        {23, 3, 5, 1, {"3,24", "3,25"}},
        {5, 5, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // Restores attribute 07h everywhere, otherwise the cells of the previous case would still
        // be counted.
        SetUp();
        PaintAttr(console, c.row, c.column, 0x1F, c.count, c.vertical);
        EXPECT_EQ(Painted(), c.cells) << int(c.row) << " " << int(c.column) << " " << int(c.count);
    }
}

TEST_F(AttrPainterTest, VerticalRunDownTheFirstColumn)
{
    PaintAttr(console, 0, 1, 0x1F, 25, 1);
    const auto painted = Painted();
    ASSERT_EQ(painted.size(), 25u);
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(painted[static_cast<std::size_t>(row - 1)], "1," + std::to_string(row));
}

TEST_F(AttrPainterTest, LaterWritesUseTextAttrNotThePaintedColour)
{
    // Row 2 is screen row 3, where SetUp left the cursor, so the next character lands inside the
    // painted run.
    PaintAttr(console, 2, 1, 0x1F, 80, 0);
    console.WriteText("x");
    EXPECT_EQ(backend.shownScreen.At(7, 3), (Cell{'x', 0x09}));
    EXPECT_EQ(backend.shownScreen.At(8, 3).attribute, 0x1F);
}

} // namespace
} // namespace wurp::testing
