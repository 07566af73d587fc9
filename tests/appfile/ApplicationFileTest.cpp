/*
 * Runs SaveApplication and MakeApplicationFileName against a test backend and checks what the
 * backend recorded: file bytes, shown screen, cursor position and waits. Each save test fills an
 * answer sheet, saves it as one kind, then reads the file back whole or split into lines. Ends
 * wraps calls that may end the program, so a test can tell a normal return from a refusal or a
 * runtime error. Tests that loop over cases give each case a backend and console of its own, so no
 * file or screen text carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appfile/ApplicationFile.h"
#include "console/Console.h"
#include "support/CourierExample.h"
#include "support/Ends.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

// The rule is five 0xC4 bytes, so Title comes to 5 + 18 + 5 bytes plus CR LF, 30 in all.
const std::string Rule(5, '\xC4');
const std::string Title = Rule + " WURP Application " + Rule + "\r\n";

AnswerSheet CourierSheet()
{
    AnswerSheet sheet;
    // Sheet fields count from 1 while courier::Answers counts from 0, hence the minus one.
    for (int field = 1; field <= FieldCount; ++field)
        sheet.Answer(field) = courier::Answers[static_cast<std::size_t>(field - 1)];
    return sheet;
}

// Returns the lines without their CR LF. Text after the last CR LF is reported as a failure and
// left out of the result, and empty content gives no lines, so callers check the count before they
// index.
std::vector<std::string> SplitLines(const std::string& content)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(content.substr(start, end - start));
    EXPECT_EQ(start, content.size()) << "text after the last CR LF";
    return lines;
}

class SaveApplicationTest : public ::testing::Test {
protected:
    // Must stay ahead of console: members are built in declaration order, and the console is
    // constructed on this backend.
    TestBackend backend;
    Console console{backend};
};

TEST_F(SaveApplicationTest, WritesTheCourierExampleByteForByte)
{
    AnswerSheet sheet = CourierSheet();
    const AnswerSheet before = sheet;
    // Ends yields an empty result when the call returns normally, so false here means the save did
    // not end the program.
    EXPECT_FALSE(Ends([&] { SaveApplication(console, sheet, Courier); }));

    ASSERT_EQ(backend.files.size(), 1u);
    // Checked before the file is read, because operator[] on the map would quietly add an empty
    // entry for a missing name.
    ASSERT_TRUE(backend.files.contains("BY-WURP.APP"));
    const std::string& content = backend.files["BY-WURP.APP"];
    EXPECT_EQ(content, courier::File);
    EXPECT_EQ(content.size(), 404u);
    EXPECT_EQ(content.back(), '\n');
    EXPECT_EQ(sheet.answers, before.answers) << "the caller's sheet is not touched";
}

TEST_F(SaveApplicationTest, ShowsTheSavingScreenAndWaitsOneSecond)
{
    // Text already on the screen makes the blank-row checks below meaningful: they fail if the
    // save does not clear the screen first.
    console.WriteText("menu left overs");
    SaveApplication(console, CourierSheet(), Courier);

    const ScreenBuffer& screen = backend.shownScreen;
    // The title is 26 characters: 25 spaces before it and 29 after make up the 80 columns.
    EXPECT_EQ(RowText(screen, 1), std::string(25, ' ') + "WURP Application Generator" + std::string(29, ' '));
    EXPECT_EQ(TextAt(screen, 24, 2, 31), "Programmed by : Quenbar [WURP].");
    EXPECT_EQ(RowText(screen, 3), std::string(80, ' '));
    EXPECT_EQ(RowText(screen, 4), "Saving Application.." + std::string(60, ' '));
    for (int column = 1; column <= 20; ++column)
        EXPECT_EQ(screen.At(column, 4).attribute, 0x09) << column;
    for (int row = 5; row <= 25; ++row)
        EXPECT_EQ(RowText(screen, row), std::string(80, ' ')) << row;
    EXPECT_EQ(backend.shownCursor, (CursorPosition{1, 5}));
    EXPECT_EQ(backend.waits, std::vector<std::uint16_t>{1000});
    EXPECT_EQ(console.TextAttr(), 0x09);
}

TEST_F(SaveApplicationTest, RefusesAnEmptyHandleAfterTheWaitAndCreatesNothing)
{
    // The starting text differs from a blank row, so the check below also fails if the callback
    // never runs.
    std::string rowFiveDuringWait = "not sampled";
    backend.At(1000, [&] { rowFiveDuringWait = RowText(backend.shownScreen, 5); });
    AnswerSheet sheet = CourierSheet();
    sheet.Answer(1).clear();

    const auto end = Ends([&] { SaveApplication(console, sheet, Courier); });

    ASSERT_TRUE(end.has_value());
    // Status 0 with an empty report sets a refusal apart from a runtime error, which ends with its
    // error number and a report line.
    EXPECT_EQ(end->status, 0);
    EXPECT_TRUE(end->report.empty());
    EXPECT_EQ(rowFiveDuringWait, std::string(80, ' ')) << "the refusal comes only after the wait";
    const ScreenBuffer& screen = backend.shownScreen;
    // One column more than the 20-character message is compared, to show that the cell after it is
    // still blank.
    EXPECT_EQ(TextAt(screen, 1, 4, 21), "Saving Application.. ");
    const std::string refusal = "Don't want to put a name eh?  Well try again later.";
    EXPECT_EQ(RowText(screen, 5), refusal + std::string(80 - refusal.size(), ' '));
    EXPECT_EQ(screen.At(1, 5).attribute, 0x07);
    EXPECT_EQ(RowText(screen, 6), std::string(80, ' '));
    EXPECT_EQ(backend.shownCursor, (CursorPosition{1, 7}));
    // Counting the creates as well as the files would also expose a file that was created and then
    // removed.
    EXPECT_EQ(backend.creates, 0);
    EXPECT_TRUE(backend.files.empty());
}

TEST_F(SaveApplicationTest, AcceptsAHandleOfSpaces)
{
    // The handle is not trimmed before the emptiness check, so three spaces pass. The name takes
    // two of them and drops the second, which leaves one space before the dash.
    AnswerSheet sheet;
    sheet.Answer(1) = "   ";
    EXPECT_FALSE(Ends([&] { SaveApplication(console, sheet, Artist); }));
    EXPECT_TRUE(backend.files.contains(" -WURP.APP"));
}

TEST_F(SaveApplicationTest, WritesOnlyThirteenLinesForAKindOutsideTheMenu)
{
    // One value just below the menu's kinds, one just above and one negative.
    for (const ApplicationKind kind : {ApplicationKind{0}, ApplicationKind{6}, ApplicationKind{-1}}) {
        TestBackend fresh;
        Console freshConsole(fresh);
        SaveApplication(freshConsole, CourierSheet(), kind);
        const std::string& content = fresh.files["BY-WURP.APP"];
        const std::vector<std::string> lines = SplitLines(content);
        // Thirteen lines are the title, an empty line and eleven answers. The 219 frame bytes are
        // the 30 of the title, 2 for the empty line and 11 times 17, a 15-character label plus CR
        // LF. With 87 bytes of answers the file has 306.
        ASSERT_EQ(lines.size(), 13u) << kind;
        EXPECT_EQ(lines[12], " you call    : Modem Hut 555-0177") << kind;
        // 219 bytes of frame plus answers 1 to 11.
        EXPECT_EQ(content.size(), 219u + 9 + 10 + 2 + 7 + 2 + 8 + 7 + 6 + 0 + 18 + 18) << kind;
        EXPECT_EQ(fresh.shownCursor, (CursorPosition{1, 5})) << "the same saving screen";
    }
}

TEST_F(SaveApplicationTest, LabelsTheKindsAnswersByKind)
{
    struct Case {
        ApplicationKind kind;
        std::vector<std::string> lastLines;
    };
    // The expected letters follow the answer order, so a swapped pair shows up at once. For the
    // last two kinds the fourth and fifth labels are blank, yet their answers are still written.
    const std::vector<Case> cases{
        {Artist, {"Years        : a", "Favorite     : b", " forms of Art: c", "Groups       : d", " Affiliated  : e"}},
        {Courier, {"Area Codes   : a", "Modem Speed  : b", "Years        : c", "Groups       : d", " Affiliated  : e"}},
        {Coder, {"Laguages     : a", "Fluently     : b", " spoken lang.: c", "Groups       : d", " Affiliated  : e"}},
        {DistroSite,
         {"Board Name   : a", "Board Number : b", "Stats        : c", "             : d", "             : e"}},
        {OtherMember,
         {"What the     : a", " WURP ya     : b", " gonna do?   : c", "             : d", "             : e"}},
    };
    for (const Case& c : cases) {
        TestBackend fresh;
        Console freshConsole(fresh);
        AnswerSheet sheet;
        sheet.Answer(1) = "h";
        // Puts "a" in answer 12 and so on up to "e" in answer 16, the five fields whose labels
        // depend on the kind.
        for (int j = 0; j < 5; ++j)
            sheet.Answer(12 + j) = std::string(1, static_cast<char>('a' + j));
        SaveApplication(freshConsole, sheet, c.kind);
        const std::vector<std::string> lines = SplitLines(fresh.files["H-WURP.APP"]);
        ASSERT_EQ(lines.size(), 18u) << c.kind;
        EXPECT_EQ(lines[0] + "\r\n", Title);
        EXPECT_EQ(lines[1], "");
        // Skips the thirteen lines common to all kinds; the count asserted above guarantees that
        // five remain.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 13, lines.end()), c.lastLines) << c.kind;
    }
}

TEST_F(SaveApplicationTest, WritesAnswersByteForByteAndCutsALineAt255)
{
    AnswerSheet sheet;
    // The explicit length of 8 is needed because the last byte is a NUL, at which a plain C string
    // would stop.
    sheet.Answer(1) = std::string("h\x07\x1B[0m\xE0\0", 8);
    // The label takes 15 of the 255 bytes a line may hold, so 240 of the 250 characters survive.
    sheet.Answer(2) = std::string(250, 'x');
    SaveApplication(console, sheet, Artist);
    // The second character of the handle is a control byte, which the file name turns into a dash.
    const std::vector<std::string> lines = SplitLines(backend.files["H--WURP.APP"]);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[2], "Handle       : " + sheet.Answer(1));
    EXPECT_EQ(lines[3], "Real Name    : " + std::string(240, 'x'));
}

TEST_F(SaveApplicationTest, ReplacesAnExistingFile)
{
    // The old content is longer than the new 404 bytes, so a save that overwrote without
    // truncating would leave a tail and fail the size check.
    backend.files["BY-WURP.APP"] = std::string(2000, 'o');
    SaveApplication(console, CourierSheet(), Courier);
    EXPECT_EQ(backend.files["BY-WURP.APP"].size(), 404u);
    EXPECT_EQ(backend.files["BY-WURP.APP"].substr(0, Title.size()), Title);
}

TEST_F(SaveApplicationTest, FailuresEndWithTheRuntimeErrorReport)
{
    struct Case {
        const char* what;
        std::optional<IoError> createError;
        std::optional<std::size_t> diskSpace;
        std::string report;
        // What is left on disk shows how far the save got. The 404 bytes go out as three blocks of
        // 128 and a last one of 20. With room for 100 the first block already fails; with room for
        // 390 the first 384 bytes fit and only 6 of the last 20 do.
        std::size_t bytesOnDisk;
    };
    const std::vector<Case> cases{
        {"access denied", IoAccessDenied, {}, "Runtime error 005 at 0003:00A3.\r\n", 0},
        {"path not found", IoPathNotFound, {}, "Runtime error 003 at 0003:00A3.\r\n", 0},
        // The first 128-byte block is passed on while an answer line is written.
        {"disk full while writing", {}, 100, "Runtime error 101 at 0003:0117.\r\n", 100},
        // The last partial block is passed on only at closing.
        {"disk full at closing", {}, 390, "Runtime error 101 at 0003:0188.\r\n", 390},
    };
    for (const Case& c : cases) {
        TestBackend fresh;
        fresh.createError = c.createError;
        fresh.diskSpace = c.diskSpace;
        Console freshConsole(fresh);
        const auto end = Ends([&] { SaveApplication(freshConsole, CourierSheet(), Courier); });
        ASSERT_TRUE(end.has_value()) << c.what;
        EXPECT_EQ(end->report, c.report) << c.what;
        EXPECT_EQ(end->status, c.createError ? *c.createError : IoDiskFull) << c.what;
        // Looked up with find so that a file never created counts as 0 bytes without being added
        // to the map.
        const auto file = fresh.files.find("BY-WURP.APP");
        EXPECT_EQ(file == fresh.files.end() ? 0 : file->second.size(), c.bytesOnDisk) << c.what;
        EXPECT_EQ(RowText(fresh.shownScreen, 5), std::string(80, ' ')) << "no message of its own: " << c.what;
    }
}

TEST(MakeApplicationFileName, TakesTheFirstTwoCharactersOfTheHandle)
{
    // The first two characters are upper-cased, and control bytes, backslash, slash and colon
    // become dashes. A space in second place is dropped, as in "x y", but a leading one stays, as
    // in " x".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"x", "X-WURP.APP"},
        {"x y", "X-WURP.APP"},
        {"ab", "AB-WURP.APP"},
        {"Zed", "ZE-WURP.APP"},
        {"9lives", "9L-WURP.APP"},
        {"a-b", "A--WURP.APP"},
        {" x", " X-WURP.APP"},
        {"   ", " -WURP.APP"},
        {"Ace", "AC-WURP.APP"},
        {"acid", "AC-WURP.APP"},
        {"c:x", "C--WURP.APP"},
        {"\\x", "-X-WURP.APP"},
        {"a/b", "A--WURP.APP"},
        {"\x01x", "-X-WURP.APP"},
        {std::string("\0x", 2), "-X-WURP.APP"},
        {"x\x1F", "X--WURP.APP"},
        {"\x84\x94", "\x84\x94-WURP.APP"},  // accented letters stay as they are
        {".z", ".Z-WURP.APP"},
        {"{~", "{~-WURP.APP"},
    };
    for (const auto& [handle, name] : cases)
        EXPECT_EQ(MakeApplicationFileName(handle), name) << '"' << handle << '"';
}

} // namespace
} // namespace wurp::testing
