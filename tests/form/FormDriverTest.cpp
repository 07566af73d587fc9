/*
 * Drives the complete form from queued keys and checks highlighting, cursor positions, the saved
 * file and the ways out. The fixture hooks the backend's reads and stores a Shot before each one,
 * so shots[n] is the screen that key n was pressed on. Tests therefore depend on the exact number
 * and order of queued keys. RunForm is wrapped in Ends() to tell a normal return after saving from
 * an end of the program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Console.h"
#include "form/FormDriver.h"
#include "support/Ends.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

struct Shot {
    ScreenBuffer screen;
    CursorPosition cursor;
};

// Keeps the screen as it stands each time the form waits for a key.
class FormDriverTest : public ::testing::Test {
protected:
    FormDriverTest()
    {
        // The screen is copied because the backend goes on changing its own.
        backend.beforeRead = [this] { shots.push_back({backend.shownScreen, backend.shownCursor}); };
    }

    void QueueText(std::string_view text) { backend.QueueText(text); }

    TestBackend backend;
    Console console{backend};
    std::vector<Shot> shots;
};

// The columns of `row` from `column` on whose attribute is `attribute`.
int RunOf(const ScreenBuffer& screen, int column, int row, std::uint8_t attribute)
{
    int count = 0;
    // The column check comes first so that a run reaching the right edge stops before reading past
    // it. A first cell with another attribute gives 0.
    while (column + count <= ScreenColumns && screen.At(column + count, row).attribute == attribute)
        ++count;
    return count;
}

TEST_F(FormDriverTest, HighlightsEachFieldAndRestoresItAfterTheVisit)
{
    // Here highlighted counts the 0x1F cells while the field is active, and restored the 0x0F
    // cells after leaving it. They differ where the answer is shorter than its area: Age lights up
    // 2 cells but is restored over 16.
    struct Area {
        int row, column, highlighted, restored;
    };
    // Indexed by field number.
    const std::vector<Area> areas{
        {},
        {4, 24, 16, 16}, {5, 24, 16, 16}, {6, 24, 2, 16}, {7, 24, 16, 16}, {8, 24, 2, 16}, {9, 24, 16, 16},
        {4, 64, 12, 12}, {5, 64, 12, 12}, {7, 64, 12, 12}, {12, 24, 30, 30}, {13, 24, 30, 30},
        {16, 24, 16, 16}, {17, 24, 16, 16}, {18, 24, 16, 16}, {19, 24, 16, 16}, {20, 24, 16, 16},
    };
    // Sixteen Downs pass through fields 1 to 16 and wrap back to 1, where F1 is read: 17 reads,
    // hence 17 shots.
    for (int i = 0; i < 16; ++i)
        backend.QueueKey(keys::Down);
    backend.QueueKey(keys::F1);

    const auto end = Ends([&] { RunForm(console, Courier); });

    ASSERT_EQ(shots.size(), 17u);
    for (int visit = 0; visit < 17; ++visit) {
        const int field = visit % 16 + 1;
        const Area& area = areas[static_cast<std::size_t>(field)];
        const ScreenBuffer& screen = shots[static_cast<std::size_t>(visit)].screen;
        EXPECT_EQ(shots[static_cast<std::size_t>(visit)].cursor, (CursorPosition{area.column, area.row})) << field;
        EXPECT_EQ(RunOf(screen, area.column, area.row, 0x1F), area.highlighted) << field;
        if (visit == 0)
            continue;
        // The field visited just before this one. At visit 16 the active field is 1 again and the
        // one left is 16.
        const int left = (visit - 1) % 16 + 1;
        const Area& last = areas[static_cast<std::size_t>(left)];
        EXPECT_EQ(RunOf(screen, last.column, last.row, 0x0F), last.restored) << "left " << left;
        // The cell right behind the area must keep the normal colour, or the restore ran too far.
        EXPECT_EQ(screen.At(last.column + last.restored, last.row).attribute, 0x07) << "left " << left;
    }
    EXPECT_EQ(TextAt(shots[0].screen, 2, 16, 21), "Area Codes you call :") << "the kind's labels";
    EXPECT_EQ(TextAt(shots[0].screen, 42, 7, 21), " [If under 12]      :") << "labels keep their characters";

    // F1 on the untouched form hands on an empty sheet, which is refused.
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 0);
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 5, 28), "Don't want to put a name eh?");
    EXPECT_EQ(backend.creates, 0);
}

TEST_F(FormDriverTest, RevisitsPutTheCursorBehindTheAnswerAndF1Saves)
{
    QueueText("ab");
    // Reads 0 to 2 take 'a', 'b' and Enter, read 3 is Up in field 2, and reads 4 and 5 are Down in
    // fields 1 and 2. Reads 6 and 7 type the age, read 8 is Up in field 4 and read 9 is F1 back in
    // field 3.
    backend.QueueKeys({keys::Enter, keys::Up, keys::Down, keys::Down});
    QueueText("12");
    backend.QueueKeys({keys::Up, keys::F1});

    EXPECT_FALSE(Ends([&] { RunForm(console, Coder); }));

    ASSERT_EQ(shots.size(), 10u);
    const Shot& handleAgain = shots[4];
    EXPECT_EQ(handleAgain.cursor, (CursorPosition{26, 4}));
    EXPECT_EQ(TextAt(handleAgain.screen, 24, 4, 3), "ab ");
    EXPECT_EQ(RunOf(handleAgain.screen, 24, 4, 0x1F), 16);

    const Shot& afterAge = shots[8];
    EXPECT_EQ(afterAge.cursor, (CursorPosition{24, 7})) << "a filled field hands over at once";
    EXPECT_EQ(afterAge.screen.At(24, 6), (Cell{'1', 0x0F}));
    EXPECT_EQ(afterAge.screen.At(25, 6), (Cell{'2', 0x0F}));
    EXPECT_EQ(RunOf(afterAge.screen, 24, 6, 0x0F), 16);

    const Shot& ageAgain = shots[9];
    EXPECT_EQ(ageAgain.cursor, (CursorPosition{26, 6})) << "behind the last cell of a full area";
    EXPECT_EQ(RunOf(ageAgain.screen, 24, 6, 0x1F), 2);
    // The highlight covers columns 24 and 25, leaving 14 of the area's 16 cells in the restored
    // colour.
    EXPECT_EQ(RunOf(ageAgain.screen, 26, 6, 0x0F), 14);

    ASSERT_TRUE(backend.files.contains("AB-WURP.APP"));
    const std::string& content = backend.files["AB-WURP.APP"];
    EXPECT_NE(content.find("\r\nHandle       : ab\r\n"), std::string::npos);
    EXPECT_NE(content.find("\r\nAge          : 12\r\n"), std::string::npos);
    EXPECT_NE(content.find("\r\nLaguages     : \r\n"), std::string::npos) << "the kind reaches the file";
    // The added 4 are the typed characters, "ab" and "12".
    EXPECT_EQ(content.size(), 304u + 4);
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 4, 20), "Saving Application..");
}

TEST_F(FormDriverTest, EscLeavesWithoutAFile)
{
    QueueText("ab");
    backend.QueueKey(keys::Esc);
    const auto end = Ends([&] { RunForm(console, Artist); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 0);
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 2, 25), "Have a nice WURP'ing day.");
    EXPECT_EQ(backend.creates, 0);
}

} // namespace
} // namespace wurp::testing
