/*
 * Checks the two ANSI pictures in two independent ways. Read, a small interpreter of the test's
 * own, walks the chunks, records the cells drawn and notes each break of the layout rules; the
 * console's driver then draws the same bytes, and the two results must agree cell by cell.
 * PictureCase holds what is expected of each picture and feeds the parameterised tests, while
 * further tests pin down the menu's frame and the colours by region. The last tests write the
 * pictures to redirected output, with and without a failing write.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/AnsiPictures.h"
#include "console/Console.h"
#include "support/Ends.h"
#include "support/PictureBytes.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

constexpr char Esc = '\x1B';
// The most bytes one chunk of a picture may hold, escape sequences included.
constexpr std::size_t ChunkLimit = 75;

// ---- a reading of the pictures' bytes of the test's own ----

struct Token {
    // Tells which of the other fields count: glyph for a drawn byte, parameters and final for an
    // escape sequence.
    bool sequence = false;
    std::uint8_t glyph = 0;
    std::string parameters; // of a sequence
    char final = 0;
};

// Gives a sequence back exactly as written. Read compares this text as well as printing it, so
// changing the format would break the rule checks.
std::string Spell(const Token& token)
{
    if (!token.sequence)
        return "glyph " + std::to_string(token.glyph);
    return "ESC[" + token.parameters + token.final;
}

// What a picture draws and how its bytes are laid out. Every break of the
// rules of form is noted in `faults`.
struct Reading {
    // A cell drawn twice keeps its last value; a cell never drawn has no entry.
    std::map<std::pair<int, int>, Cell> written; // (column, row)
    // Whole parameter strings as spelled, so "0;1" and "1" count as different settings.
    std::set<std::string> settings;
    std::set<std::uint8_t> glyphs;
    std::vector<std::string> faults;
    // A joint is the border between two chunks. It lies inside a row when the first chunk ends
    // with a save, and otherwise at a row's end.
    int jointsInsideRows = 0;
    int jointsAtRowEnds = 0;
    // Column and row 0 are off the screen, so this value means that nothing was drawn.
    CursorPosition lastGlyph{0, 0};
    CursorPosition cursor;
    std::uint8_t finalAttribute = 0;

    // Null means the picture never wrote the cell, which is not the same as a space written there.
    // The pointer is valid only as long as the Reading.
    const Cell* At(int column, int row) const
    {
        const auto found = written.find({column, row});
        return found == written.end() ? nullptr : &found->second;
    }
};

// Works on one chunk at a time, so a sequence that runs over a chunk border counts as a fault even
// though a terminal would accept it. Faults do not stop the reading, apart from a cut-off
// sequence, after which nothing is left to read.
std::vector<Token> Tokenize(std::string_view chunk, std::vector<std::string>& faults)
{
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < chunk.size();) {
        const auto byte = static_cast<std::uint8_t>(chunk[i]);
        if (byte != Esc) {
            // The byte is reported but still becomes a glyph, so the positions after it stay in
            // step.
            if (byte < 0x20 || byte == 0x7F)
                faults.push_back("control byte " + std::to_string(byte));
            tokens.push_back({false, byte, {}, 0});
            ++i;
            continue;
        }
        if (i + 1 >= chunk.size() || chunk[i + 1] != '[') {
            faults.push_back("ESC without [");
            // Skips only the ESC; the byte after it is read again as an ordinary one.
            ++i;
            continue;
        }
        // Runs over digits and semicolons, and the byte it stops at is the final one. For ESC[40m
        // it stops at "m" and the parameters are "40".
        std::size_t end = i + 2;
        while (end < chunk.size() && ((chunk[end] >= '0' && chunk[end] <= '9') || chunk[end] == ';'))
            ++end;
        if (end >= chunk.size()) {
            faults.push_back("sequence cut off at the end of a chunk");
            break;
        }
        tokens.push_back({true, 0, std::string(chunk.substr(i + 2, end - i - 2)), chunk[end]});
        i = end + 1;
    }
    return tokens;
}

// Returns -1 for empty text, for more than three digits and for any other character, so std::stoi
// never sees input it would throw on. Callers treat -1 as out of range.
int Number(const std::string& text)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(text);
}

// Plays the chunks in order with a cursor, colours and one saved position, noting faults as it
// goes. After a fault it carries on with a usable state, so one run lists as many breaks as it
// can.
Reading Read(AnsiPicture picture, const std::set<std::string>& allowedSettings)
{
    // Maps ANSI colour order to attribute order: 1, red, becomes 4, and 4, blue, becomes 1.
    static constexpr int AnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    Reading reading;
    auto fault = [&reading](std::string what) { reading.faults.push_back(std::move(what)); };

    int foreground = 7, background = 0;
    bool bright = false;
    CursorPosition cursor;
    CursorPosition saved{0, 0};
    int row = 1;                 // the row being drawn
    bool moveExpected = false;   // a row was positioned; its move right comes next
    bool rowStarted = false;     // row 1 needs its move after the clear
    // Carries the kind of joint from one chunk to the next, which must restore exactly when the
    // chunk before it ended with a save.
    bool endedWithSave = false;

    for (std::size_t c = 0; c < picture.size(); ++c) {
        const std::string_view chunk = picture[c];
        if (chunk.size() > ChunkLimit)
            fault("chunk " + std::to_string(c) + " has " + std::to_string(chunk.size()) + " bytes");
        const std::vector<Token> tokens = Tokenize(chunk, reading.faults);
        if (tokens.empty()) {
            fault("empty chunk " + std::to_string(c));
            continue;
        }
        if (c == 0) {
            // The background is set before the clear because the clear fills the screen with the
            // current colours.
            if (tokens.size() < 2 || Spell(tokens[0]) != "ESC[40m" || Spell(tokens[1]) != "ESC[2J")
                fault("the first chunk does not begin with ESC[40m ESC[2J");
        } else if (endedWithSave) {
            // If a row is positioned straight after the restore, the save came at a row's end and
            // served no purpose, so the fault names the earlier chunk.
            if (Spell(tokens[0]) != "ESC[u")
                fault("chunk " + std::to_string(c) + " follows a save but does not restore");
            else if (tokens.size() > 1 && tokens[1].sequence && tokens[1].final == 'H')
                fault("chunk " + std::to_string(c - 1) + " saved at the end of its row");
            ++reading.jointsInsideRows;
        } else {
            // Without a save to return to, the chunk has to begin a new row by positioning it.
            if (!tokens[0].sequence || tokens[0].final != 'H')
                fault("chunk " + std::to_string(c) + " neither restores nor positions a row");
            ++reading.jointsAtRowEnds;
        }
        endedWithSave = false;

        for (std::size_t t = 0; t < tokens.size(); ++t) {
            const Token& token = tokens[t];
            const bool first = t == 0;
            const bool last = t + 1 == tokens.size();
            if (!token.sequence) {
                // Row 1 is never positioned by a sequence of its own, since the clear already puts
                // the cursor there, so it needs this separate test for a missing move right.
                if (moveExpected || (row == 1 && !rowStarted && cursor.column == 1))
                    fault("row " + std::to_string(row) + " not reached by a move right");
                // A glyph in column 80 would make the driver wrap to the next row, whereas this
                // reading holds the cursor at 80. Forbidding it keeps the two alike.
                if (cursor.column >= ScreenColumns)
                    fault("glyph in column 80 of row " + std::to_string(cursor.row));
                // Foreground with 8 added for bright goes in the low half of the attribute,
                // background in the high half. Setting 0;1;33;41 gives 6 + 8 = 14 and 4 shifted
                // up, together 0x4E.
                const int fg = AnsiToPc[foreground] + (bright ? 8 : 0);
                const auto attribute = static_cast<std::uint8_t>(fg | AnsiToPc[background] << 4);
                reading.written[{cursor.column, cursor.row}] = Cell{token.glyph, attribute};
                reading.glyphs.insert(token.glyph);
                reading.lastGlyph = cursor;
                cursor.column = std::min(cursor.column + 1, ScreenColumns);
                continue;
            }
            const std::string spelled = Spell(token);
            switch (token.final) {
            case 'J':
                if (c != 0 || t != 1 || token.parameters != "2")
                    fault(spelled + " other than the clear at the start");
                // The cells recorded so far are not erased, which is sound only because the clear
                // has to come before any glyph.
                cursor = {1, 1};
                break;
            case 'H': {
                const auto semicolon = token.parameters.find(';');
                const int r = Number(token.parameters.substr(0, semicolon));
                // Rows may only go downwards and always start in column 1, so with row at 5,
                // ESC[7;1H is accepted and ESC[5;1H is a fault. The test for a missing semicolon
                // comes first because the substr after it relies on one being found.
                if (semicolon == std::string::npos || token.parameters.substr(semicolon + 1) != "1" || r < 2
                    || r > ScreenRows || r <= row)
                    fault(spelled + " after row " + std::to_string(row));
                else
                    row = r;
                // After a rejected position, row is unchanged and the cursor goes back to the
                // start of that row.
                cursor = {1, row};
                moveExpected = true;
                break;
            }
            case 'C': {
                // A bare ESC[C gives -1 and is a fault here, though a terminal would move by one:
                // the pictures must spell out the count.
                const int n = Number(token.parameters);
                if (n < 1)
                    fault(spelled);
                // Runs before moveExpected is cleared, so it looks only at the first move of a
                // row. A glyph or a colour setting may follow it; a second move right may not.
                if (moveExpected && t + 1 < tokens.size() && tokens[t + 1].sequence
                    && tokens[t + 1].final != 'm')
                    fault("row " + std::to_string(row) + " positioned by more than one move");
                cursor.column = std::min(cursor.column + std::max(n, 0), ScreenColumns);
                moveExpected = false;
                rowStarted = true;
                break;
            }
            case 's':
                // A save is allowed only as the last token of a chunk that has another chunk after
                // it.
                if (!token.parameters.empty() || !last || c + 1 == picture.size())
                    fault(spelled + " away from a joint");
                saved = cursor;
                endedWithSave = true;
                break;
            case 'u':
                // A restore is allowed only as the first token of a chunk, and not in the first
                // chunk, where nothing has been saved yet.
                if (!token.parameters.empty() || !first || c == 0)
                    fault(spelled + " away from a joint");
                cursor = saved;
                break;
            case 'm': {
                if (!allowedSettings.count(token.parameters))
                    fault("colour setting " + spelled);
                reading.settings.insert(token.parameters);
                std::size_t from = 0;
                // Applies the parameters from left to right, so in "0;1;31" the reset comes before
                // bright and red. On the last one, to is npos and substr takes the rest of the
                // text. An empty setting yields -1 and ends up as a fault.
                for (;;) {
                    const std::size_t to = token.parameters.find(';', from);
                    const int p = Number(token.parameters.substr(from, to - from));
                    if (p == 0) {
                        foreground = 7, background = 0, bright = false;
                    } else if (p == 1) {
                        bright = true;
                    } else if (p >= 30 && p <= 37) {
                        foreground = p - 30;
                    } else if (p >= 40 && p <= 47) {
                        background = p - 40;
                    } else {
                        fault("colour parameter in " + spelled);
                    }
                    if (to == std::string::npos)
                        break;
                    from = to + 1;
                }
                break;
            }
            default:
                fault("sequence " + spelled);
            }
            // Catches a colour setting or other sequence between positioning a row and moving
            // right. The positioning itself is exempt because it has only just raised the flag,
            // and a move has already lowered it.
            if (moveExpected && token.final != 'H')
                fault("row " + std::to_string(row) + " positioned without a move right");
        }
    }
    // Tests for emptiness first, since back() on an empty picture is undefined.
    if (picture.empty() || !picture.back().ends_with("\x1B[0m"))
        fault("the last chunk does not end with ESC[0m");
    reading.cursor = cursor;
    reading.finalAttribute = static_cast<std::uint8_t>((AnsiToPc[foreground] + (bright ? 8 : 0))
                                                       | AnsiToPc[background] << 4);
    return reading;
}

std::string Joined(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
        text += "\n  " + fault;
    return text;
}

// ---- the two pictures ----

struct PictureCase {
    const char* name;
    const AnsiPicture* picture;
    // Used twice: Read rejects a setting that is not listed here, and a test demands that each
    // listed one occurs.
    std::set<std::string> settings;
    // An upper bound only: a listed glyph need not appear in the picture.
    std::set<std::uint8_t> glyphs;
    // Where the picture may draw, row by row.
    std::function<bool(int column, int row)> inside;
    // The exact outer edges, which catch a picture that shrank and would still pass inside.
    int firstRow, lastRow, firstColumn, lastColumn;
    CursorPosition lastGlyph, cursor;
};

// Takes letters as text beside the numeric codes and casts them to unsigned, so both kinds compare
// with the glyph bytes of a Reading.
std::set<std::uint8_t> GlyphsOf(std::initializer_list<std::uint8_t> bytes, std::string_view letters = {})
{
    std::set<std::uint8_t> glyphs(bytes);
    for (char letter : letters)
        glyphs.insert(static_cast<std::uint8_t>(letter));
    return glyphs;
}

// A function-local static is built on first use and lives until the program ends, so the pointer
// handed to the test parameters stays valid.
const PictureCase& IntroCase()
{
    static const PictureCase intro{
        "Intro",
        &IntroPicture,
        {"0", "0;1", "0;31", "0;1;31", "0;1;33", "0;1;30", "0;31;41", "0;1;31;41", "0;1;33;41",
         "0;1;30;41", "0;1;47", "40", "41"},
        GlyphsOf({' ', 0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF}),
        [](int column, int row) {
            // The allowed area widens in three steps: 6 columns down to row 9, 30 down to row 14
            // and 57 down to row 23.
            if (row <= 9)
                return column >= 37 && column <= 42;
            if (row <= 14)
                return column >= 25 && column <= 54;
            return row <= 23 && column >= 10 && column <= 66;
        },
        1, 23, 10, 66, {65, 23}, {66, 23}};
    return intro;
}

const PictureCase& MenuCase()
{
    static const PictureCase menu{
        "Menu",
        &MenuPicture,
        {"0", "0;1", "0;34", "0;33", "0;1;33", "0;1;31", "0;1;30", "40"},
        GlyphsOf({' ', 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC, 0xDA, 0xC4, 0xBF,
                  0xB3, 0xB4, 0xC0, 0xD9},
                 "Wurp Me!"),
        [](int column, int row) {
            if (row <= 10)
                return column >= 14 && column <= 62;
            // Beside the box only its two sides are allowed, plus the top edge on row 11, so a
            // glyph inside the box is refused here as well.
            if (row <= 16)
                return column == 25 || column == 55 || (row == 11 && column > 25 && column < 55);
            if (row <= 20)
                return column >= 16 && column <= 67;
            return row <= 24 && column >= 16 && column <= 64;
        },
        1, 24, 14, 67, {64, 24}, {65, 24}};
    return menu;
}

// Parameters are pointers to the static cases, so the cases are not copied and each test reads its
// picture afresh.
class AnsiPictureTest : public ::testing::TestWithParam<const PictureCase*> {
protected:
    const PictureCase& Case() const { return *GetParam(); }
    Reading Drawn() const { return Read(*Case().picture, Case().settings); }
};

TEST_P(AnsiPictureTest, FollowsTheRulesOfForm)
{
    const Reading reading = Drawn();
    EXPECT_TRUE(reading.faults.empty()) << Case().name << ":" << Joined(reading.faults);
    // Two joints mean three chunks. An empty chunk adds no joint and an empty picture leaves 0
    // against 1, so both break the equation.
    EXPECT_EQ(reading.jointsInsideRows + reading.jointsAtRowEnds + 1,
              static_cast<int>(Case().picture->size()));
    EXPECT_EQ(reading.finalAttribute, 0x07) << "the driver is left at light grey on black";
}

TEST_P(AnsiPictureTest, UsesOnlyItsGlyphsAndAllItsColourSettings)
{
    const Reading reading = Drawn();
    // Equality, unlike the glyph check below, also fails when a listed setting is no longer used.
    EXPECT_EQ(reading.settings, Case().settings);
    for (std::uint8_t glyph : reading.glyphs)
        EXPECT_TRUE(Case().glyphs.count(glyph)) << "glyph " << int(glyph);
}

TEST_P(AnsiPictureTest, DrawsOnlyInsideItsRowsAndColumns)
{
    const Reading reading = Drawn();
    // The limits start at the opposite ends of the screen, so the first cell drawn replaces them
    // all and an empty reading cannot match.
    int firstRow = ScreenRows, lastRow = 0, firstColumn = ScreenColumns, lastColumn = 0;
    for (const auto& [place, cell] : reading.written) {
        const auto [column, row] = place;
        EXPECT_TRUE(Case().inside(column, row)) << "drawn at column " << column << ", row " << row;
        firstRow = std::min(firstRow, row), lastRow = std::max(lastRow, row);
        firstColumn = std::min(firstColumn, column), lastColumn = std::max(lastColumn, column);
    }
    EXPECT_EQ(firstRow, Case().firstRow);
    EXPECT_EQ(lastRow, Case().lastRow);
    EXPECT_EQ(firstColumn, Case().firstColumn);
    EXPECT_EQ(lastColumn, Case().lastColumn);
}

TEST_P(AnsiPictureTest, EndsWithItsLastGlyphAndCursor)
{
    const Reading reading = Drawn();
    EXPECT_EQ(reading.lastGlyph, Case().lastGlyph);
    EXPECT_EQ(reading.cursor, Case().cursor);
    const Cell* last = reading.At(Case().lastGlyph.column, Case().lastGlyph.row);
    ASSERT_NE(last, nullptr);
    // The picture has to stop at its last visible glyph and not pad the row with spaces.
    EXPECT_NE(last->character, ' ');
}

// The console's own driver draws what the bytes say, over whatever was on
// the screen, and leaves its cursor where they leave it.
TEST_P(AnsiPictureTest, ConsoleShowsWhatTheBytesDraw)
{
    const Reading reading = Drawn();
    TestBackend backend;
    Console console(backend);
    // A blue background and some old text ensure that cells the picture does not draw match only
    // if its own clear has reached them.
    console.SetTextBackground(1);
    console.ClearScreen();
    console.WriteText("an earlier screen");
    StdOutStream out(console);
    out.Open();
    WriteAnsiPicture(console, out, *Case().picture);
    out.Close();

    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const Cell* drawn = reading.At(column, row);
            // Cells without an entry must show what the opening clear left: a space in light grey
            // on black.
            const Cell expected = drawn ? *drawn : Cell{' ', 0x07};
            ASSERT_EQ(backend.shownScreen.At(column, row), expected) << "column " << column << ", row " << row;
        }
    }
    EXPECT_EQ(backend.shownCursor, Case().cursor);
    EXPECT_EQ(console.TextAttr(), 0x17) << "a picture leaves TextAttr alone";
}

// Names each test after its picture, Intro or Menu, where the default would be a bare index.
INSTANTIATE_TEST_SUITE_P(Pictures, AnsiPictureTest, ::testing::Values(&IntroCase(), &MenuCase()),
                         [](const auto& info) { return std::string(info.param->name); });

// ---- the menu's box and caption frame, cell by cell ----

struct Expected {
    int column, row;
    std::uint8_t character, attribute;
};

// Attributes with a black background, so the value is the foreground alone; yellow is brown plus
// the bright bit, 6 + 8.
constexpr std::uint8_t Blue = 0x01, Brown = 0x06, Yellow = 0x0E;

std::vector<Expected> BoxAndFrame()
{
    std::vector<Expected> cells;
    // Places text from left to right, one cell per byte. The column is a copy, so advancing it
    // does not affect the caller.
    auto run = [&cells](int column, int row, std::string_view text, std::uint8_t attribute) {
        for (char c : text)
            cells.push_back({column++, row, static_cast<std::uint8_t>(c), attribute});
    };
    // One corner, 29 bars and another corner make 31 cells, columns 25 to 55.
    run(25, 11, "\xC9" + std::string(29, '\xCD') + "\xBB", Blue);
    for (int row = 12; row <= 16; ++row) {
        run(25, row, "\xBA", Blue);
        run(55, row, "\xBA", Blue);
    }
    // The bottom edge is broken by the figure: corner, 22 bars and a space cover columns 25 to 48,
    // the brown piece 49 to 53, and a space and the corner 54 and 55.
    run(25, 17, "\xC8" + std::string(22, '\xCD') + " ", Blue);
    run(49, 17, "\xDC\xDB\xDB\xDB\xDC", Brown);
    run(54, 17, " \xBC", Blue);

    run(58, 17, "\xDA" + std::string(8, '\xC4') + "\xBF", Yellow);
    run(58, 18, "\xB3Wurp Me!\xB3", Yellow);
    // This row starts one column further left than its neighbours. Its extra corner takes column
    // 57, so the caption still begins in column 59 and the right side stays in column 67.
    run(57, 19, "\xDA\xB4Wurp Me!\xB3", Yellow);
    run(58, 20, "\xC0" + std::string(8, '\xC4') + "\xD9", Yellow);
    return cells;
}

TEST(MenuPictureTest, BoxAndFrameAreExactAndTheInteriorIsNeverWritten)
{
    const Reading reading = Read(MenuPicture, MenuCase().settings);
    for (const Expected& e : BoxAndFrame()) {
        const Cell* cell = reading.At(e.column, e.row);
        ASSERT_NE(cell, nullptr) << "column " << e.column << ", row " << e.row;
        EXPECT_EQ(*cell, (Cell{e.character, e.attribute})) << "column " << e.column << ", row " << e.row;
    }
    // Expects no entry at all, so even spaces written into the interior would fail.
    for (int row = 12; row <= 16; ++row)
        for (int column = 26; column <= 54; ++column)
            EXPECT_EQ(reading.At(column, row), nullptr) << "column " << column << ", row " << row;
}

TEST(MenuPictureTest, ConsoleShowsTheBoxAndFrameWithABlankInterior)
{
    TestBackend backend;
    Console console(backend);
    // On a red background the interior can match light grey on black only through the picture's
    // own clear.
    console.SetTextBackground(4);
    console.ClearScreen();
    StdOutStream out(console);
    out.Open();
    WriteAnsiPicture(console, out, MenuPicture);
    out.Close();

    const ScreenBuffer& screen = backend.shownScreen;
    for (const Expected& e : BoxAndFrame())
        EXPECT_EQ(screen.At(e.column, e.row), (Cell{e.character, e.attribute}))
            << "column " << e.column << ", row " << e.row;
    for (int row = 12; row <= 16; ++row)
        for (int column = 26; column <= 54; ++column)
            ASSERT_EQ(screen.At(column, row), (Cell{' ', 0x07})) << "column " << column << ", row " << row;
}

// Colour of the glyphs (not spaces) by where they stand.
std::set<int> Foregrounds(const Reading& reading, const std::function<bool(int column, int row)>& where)
{
    // Spaces are left out because their foreground colour cannot be seen.
    std::set<int> colours;
    for (const auto& [place, cell] : reading.written)
        if (cell.character != ' ' && where(place.first, place.second))
            colours.insert(cell.attribute & 0x0F);
    return colours;
}

TEST(MenuPictureTest, LogoAndFigureKeepTheirColours)
{
    const Reading reading = Read(MenuPicture, MenuCase().settings);
    // The inner lambda captures by copy because it outlives this call; references to from and to
    // would dangle.
    auto rows = [](int from, int to) { return [=](int, int row) { return row >= from && row <= to; }; };
    EXPECT_EQ(Foregrounds(reading, rows(1, 10)), (std::set<int>{1, 8, 14}));
    for (int row : {1, 10})
        EXPECT_TRUE(Foregrounds(reading, rows(row, row)).count(1)) << "blue is widest, row " << row;
    EXPECT_FALSE(Foregrounds(reading, rows(10, 10)).count(14)) << "yellow ends on row 9";
    EXPECT_FALSE(Foregrounds(reading, rows(1, 5)).count(8)) << "dark grey starts on row 6";

    // Leaves out the box's bottom edge on row 17 and the caption frame down to row 20, which share
    // rows with the figure. The brown cells set into the edge at columns 49 to 53 are left out
    // too.
    auto figure = [](int from, int to) {
        return [=](int column, int row) {
            const bool box = row == 17 && column >= 25 && column <= 55;
            const bool frame = row <= 20 && column >= 57 && column <= 67;
            return row >= from && row <= to && !box && !frame;
        };
    };
    EXPECT_EQ(Foregrounds(reading, figure(17, 24)), (std::set<int>{6, 8, 12, 15}));
    EXPECT_FALSE(Foregrounds(reading, figure(17, 22)).count(15)) << "white only in the lowest two rows";
}

TEST(IntroPictureTest, ColoursRunFromTheHighlightsDownToTheAsh)
{
    const Reading reading = Read(IntroPicture, IntroCase().settings);
    int whiteOnGrey = 0;
    for (const auto& [place, cell] : reading.written) {
        const auto [column, row] = place;
        // 0x7F is bright white on light grey. The position is checked for each such cell and the
        // count after the loop, so the cell must exist exactly once.
        if (cell.attribute == 0x7F) {
            ++whiteOnGrey;
            EXPECT_EQ(place, std::pair(53, 11));
        }
        if (cell.character == ' ')
            continue;
        const int fg = cell.attribute & 0x0F;
        const int bg = cell.attribute >> 4;
        // Grey and white are accepted only in the top three rows and only on black; elsewhere down
        // to row 9 the glyphs must be red or bright red.
        if (row <= 9) {
            EXPECT_TRUE(fg == 4 || fg == 12 || ((fg == 7 || fg == 15) && row <= 3 && bg == 0))
                << "the upright figure is red with highlights near its top: column " << column << ", row " << row;
        }
        if (fg == 14) {
            EXPECT_TRUE(row >= 15 && row <= 18) << "yellow at column " << column << ", row " << row;
        }
        if (fg == 8) {
            EXPECT_TRUE(row >= 19 && row <= 23) << "dark grey at column " << column << ", row " << row;
        }
    }
    EXPECT_EQ(whiteOnGrey, 1);
    auto onRow = [](int wanted) { return [=](int, int row) { return row == wanted; }; };
    // The loop only limits where yellow and dark grey may stand; these two lines make sure that
    // they do occur.
    EXPECT_TRUE(Foregrounds(reading, onRow(15)).count(14));
    EXPECT_TRUE(Foregrounds(reading, onRow(23)).count(8));
}

// ---- writing a picture ----

TEST(WriteAnsiPictureTest, RedirectedOutputGetsTheBytesUnchanged)
{
    for (const PictureCase* c : {&IntroCase(), &MenuCase()}) {
        TestBackend backend;
        backend.stdOutIsTerminal = false;
        Console console(backend);
        // A cleared screen lets the check of row 1 show that redirected bytes do not reach the
        // screen as well.
        console.ClearScreen();
        StdOutStream out(console);
        out.Open();
        WriteAnsiPicture(console, out, *c->picture);
        out.Close();
        console.CheckIo({});
        EXPECT_EQ(backend.stdOut, PictureBytes(*c->picture)) << c->name;
        EXPECT_EQ(RowText(backend.shownScreen, 1), std::string(80, ' ')) << c->name;
    }
}

// A failed write is reported where it was asked for: every chunk's write has
// a place of its own, in both pictures.
TEST(WriteAnsiPictureTest, AFailedWriteEndsTheProgramAtThatChunksPlace)
{
    std::set<std::string> places;
    std::size_t failures = 0;
    for (const PictureCase* c : {&IntroCase(), &MenuCase()}) {
        // Counts only the buffers filled while the picture is being written. Whole-number division
        // drops the rest, which waits for a Close this test does not make: two and a half buffers
        // give two flushes.
        const std::size_t flushes = PictureBytes(*c->picture).size() / BufferedStream::BufferSize;
        for (std::size_t n = 0; n < flushes; ++n) {
            TestBackend backend;
            backend.stdOutIsTerminal = false;
            // Counts from 0, so each pass lets n writes succeed and fails the next one.
            backend.failStdOutWriteAt = n;
            backend.stdOutError = 152;
            Console console(backend);
            StdOutStream out(console);
            out.Open();
            const auto end = Ends([&] { WriteAnsiPicture(console, out, *c->picture); });
            ASSERT_TRUE(end.has_value()) << c->name << " flush " << n;
            EXPECT_EQ(end->status, 152);
            ASSERT_TRUE(end->report.starts_with("Runtime error 152 at 0004:")) << end->report;
            // The report carries the address of the failure, and the set merges equal ones.
            places.insert(end->report);
            ++failures;
        }
    }
    // As many distinct reports as failures means that no two flushes, even across the pictures,
    // share an address. This can hold only while no chunk triggers more than one flush.
    EXPECT_EQ(places.size(), failures);
}

} // namespace
} // namespace wurp::testing
