/*
 * Checks that the bytes returned by Renderer::Frame bring a terminal to the glyphs, colours and
 * cursor of a given screen, cursor and palette. StrictTerminal interprets those bytes and notes
 * which cells they wrote, so tests can check both the picture and how little was sent. A frame
 * builds on what earlier frames sent, so a renderer and its terminal must go through the same
 * frames from the first one on, or from an Invalidate. RandomFrames drives the strict terminal and
 * a libvterm emulator with the same pseudo-random changes.
 */
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform/Cp437.h"
#include "console/platform/Renderer.h"

namespace wurp::testing {
namespace {

using Rgb = std::uint32_t;
// Lies outside the 24 bits that Colour can return, so a cell whose background was never set can't
// pass for palette black.
constexpr Rgb TerminalDefault = 0xFF000000;

// These three codes all show as an empty cell. Their foreground can't be seen, so the comparisons
// leave it out.
bool IsBlank(std::uint8_t character)
{
    return character == ' ' || character == 0x00 || character == 0xFF;
}

// A terminal that understands exactly the sequences the renderer may send and
// fails the test on anything else. Its cursor is unknown after column 80, as
// on a terminal whose wrapping mode is not known.
class StrictTerminal {
public:
    // The defaults describe a cell after a clear and the pen after SGR 0, which is why both are
    // reset with Cell{}. The glyph is a string because one character may take several UTF-8 bytes.
    struct Cell {
        std::string glyph = " ";
        Rgb foreground = TerminalDefault;
        Rgb background = TerminalDefault;
        bool blink = false;
    };

    void Feed(std::string_view bytes)
    {
        // Only this record starts afresh with each call. Cells, pen, cursor and the count of
        // clears carry over to the next frame, as on a real terminal.
        written.clear();
        for (std::size_t at = 0; at < bytes.size();) {
            const auto byte = static_cast<std::uint8_t>(bytes[at]);
            if (byte == 0x1B) {
                at = Sequence(bytes, at);
            } else if (byte == '\r') {
                ASSERT_TRUE(cursorKnown) << "CR with the row unknown, at " << at;
                column = 1;
                ++at;
            } else if (byte < 0x20 || byte == 0x7F) {
                FAIL() << "control byte " << int{byte} << " at " << at;
            } else {
                // The lead byte gives the length of the character: "█" is E2 96 88, and 0xE2 lies
                // below 0xF0, so three bytes are taken.
                const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
                ASSERT_LE(at + length, bytes.size()) << "UTF-8 cut off at " << at;
                Put(std::string(bytes.substr(at, length)), at);
                at += length;
            }
        }
    }

    // Fails unless every cell and the cursor look as the console's screen does.
    void ExpectShows(const ScreenBuffer& screen, CursorPosition cursor, const Palette& palette) const
    {
        int wrong = 0;
        // Gives up after five wrong cells, since one misplaced move could otherwise report most of
        // the screen.
        for (int i = 0; i < ScreenCells && wrong < 5; ++i) {
            // Qualified because the nested Cell hides the console's own type inside this class.
            const wurp::Cell want = screen[i];
            const Cell& have = cells[static_cast<std::size_t>(i)];
            const bool blank = IsBlank(want.character);
            // The attribute holds blink in bit 7, the background in bits 4 to 6 and the foreground
            // in bits 0 to 3. For example, 0x9E is colour 14 on colour 1, blinking.
            const bool same = have.glyph == GlyphUtf8(want.character)
                && have.background == Colour(palette, (want.attribute >> 4) & 7)
                && have.blink == ((want.attribute & 0x80) != 0)
                && (blank || have.foreground == Colour(palette, want.attribute & 15));
            if (!same) {
                ++wrong;
                ADD_FAILURE() << "cell " << i % 80 + 1 << "," << i / 80 + 1 << " shows '" << have.glyph << "' "
                              << Hex(have.foreground) << " on " << Hex(have.background)
                              << (have.blink ? " blinking" : "") << "; wanted byte " << int{want.character}
                              << " attribute " << int{want.attribute};
            }
        }
        // A frame whose last glyph lands in column 80 leaves the cursor unknown, so it has to end
        // with an absolute move.
        EXPECT_TRUE(cursorKnown);
        EXPECT_EQ(column, cursor.column);
        EXPECT_EQ(row, cursor.row);
    }

    // Works out the expected colour the way the adapter does: the colour number selects a DAC
    // register, and the register holds the red, green and blue levels.
    static Rgb Colour(const Palette& palette, int colour)
    {
        const int dac = DacRegisterOfColour(colour);
        // Widens six bits to eight by repeating the top bits at the bottom, so that full level
        // stays full: 63 gives 252 | 3 = 255, and 42 gives 168 | 2 = 170, which is 0xAA.
        auto level = [](std::uint8_t v) { return static_cast<Rgb>((v << 2) | (v >> 4)); };
        return level(palette.Red(dac)) << 16 | level(palette.Green(dac)) << 8 | level(palette.Blue(dac));
    }

    static std::string Hex(Rgb rgb)
    {
        // Handled first because its eight digits and the closing zero would not fit in the buffer
        // below, which is sized for six.
        if (rgb == TerminalDefault) {
            return "default";
        }
        char text[8];
        std::snprintf(text, sizeof text, "%06x", rgb);
        return text;
    }

    std::array<Cell, ScreenCells> cells{};
    std::set<int> written; // cells written by the last Feed
    // Counts over the life of the terminal, so a test can see that later frames did not clear
    // again.
    int clears = 0;
    int column = 1;
    int row = 1;
    // The cursor counts as known at 1,1 from the start. Tests that want a terminal in an unknown
    // state set this to false.
    bool cursorKnown = true;
    Cell pen;

private:
    void Put(std::string glyph, std::size_t at)
    {
        ASSERT_TRUE(cursorKnown) << "glyph written with the cursor unknown, at " << at;
        const int index = (row - 1) * ScreenColumns + column - 1;
        Cell& cell = cells[static_cast<std::size_t>(index)];
        // Copies colours and blink from the pen. The pen's own glyph comes along and is replaced
        // at once.
        cell = pen;
        cell.glyph = std::move(glyph);
        written.insert(index);
        // After column 80 one terminal wraps to the next row and another stays where it is. Until
        // an absolute move settles it, a glyph, a CR or a relative move is a failure.
        if (column == ScreenColumns) {
            cursorKnown = false;
        } else {
            ++column;
        }
    }

    // Returns the offset just behind the sequence. On malformed input it returns the end of the
    // bytes, which stops the loop in Feed after one failure.
    std::size_t Sequence(std::string_view bytes, std::size_t at)
    {
        std::size_t end = at + 2;
        if (at + 1 >= bytes.size() || bytes[at + 1] != '[') {
            ADD_FAILURE() << "ESC not followed by [ at " << at;
            return bytes.size();
        }
        // Only digits and semicolons count as parameters. A private sequence such as ESC [ ? 7 l
        // therefore stops at the question mark and is reported as unknown.
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) {
            ++end;
        }
        if (end >= bytes.size()) {
            ADD_FAILURE() << "sequence cut off at " << at;
            return bytes.size();
        }
        std::vector<int> parameters;
        std::string_view text = bytes.substr(at + 2, end - at - 2);
        if (!text.empty()) {
            // -1 marks a parameter that was left out, so it stays distinct from a written 0. The
            // text ";5" gives -1 and 5.
            parameters.push_back(-1);
            for (const char c : text) {
                if (c == ';') {
                    parameters.push_back(-1);
                } else {
                    // max turns the -1 into 0 before the first digit is added, so "17" goes from
                    // -1 to 1 to 17.
                    parameters.back() = std::max(parameters.back(), 0) * 10 + (c - '0');
                }
            }
        }
        // For cursor moves a missing or zero parameter counts as 1, so ESC [ H alone goes to the
        // top left corner.
        auto parameter = [&parameters](std::size_t i) {
            return i < parameters.size() && parameters[i] > 0 ? parameters[i] : 1;
        };
        switch (bytes[end]) {
        case 'H':
            EXPECT_LE(parameters.size(), 2u) << "at " << at;
            row = parameter(0);
            column = parameter(1);
            EXPECT_TRUE(row >= 1 && row <= ScreenRows && column >= 1 && column <= ScreenColumns) << "at " << at;
            cursorKnown = true;
            break;
        case 'C':
            EXPECT_TRUE(cursorKnown) << "relative move with the cursor unknown, at " << at;
            EXPECT_LE(parameters.size(), 1u) << "at " << at;
            EXPECT_LE(column + parameter(0), ScreenColumns) << "at " << at;
            column += parameter(0);
            break;
        case 'J':
            EXPECT_EQ(text, "2") << "at " << at;
            // Cells fall back to the terminal's defaults, not to the pen's colours, and the cursor
            // stays where it was.
            for (Cell& cell : cells) {
                cell = Cell{};
            }
            ++clears;
            break;
        case 'm':
            Colours(parameters, at);
            break;
        default:
            ADD_FAILURE() << "sequence ending in '" << bytes[end] << "' at " << at;
        }
        return end + 1;
    }

    // Accepts SGR 0, 5, 25 and the 24-bit forms 38;2;r;g;b and 48;2;r;g;b. Palette indexes, bold
    // and the like are failures, because their look depends on the terminal's settings.
    void Colours(const std::vector<int>& parameters, std::size_t at)
    {
        EXPECT_FALSE(parameters.empty()) << "SGR without parameters at " << at;
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const int p = parameters[i];
            if (p == 0) {
                pen = Cell{};
            } else if (p == 5 || p == 25) {
                pen.blink = p == 5;
            } else if ((p == 38 || p == 48) && i + 4 < parameters.size() && parameters[i + 1] == 2) {
                Rgb rgb = 0;
                for (std::size_t k = i + 2; k < i + 5; ++k) {
                    EXPECT_TRUE(parameters[k] >= 0 && parameters[k] <= 255) << "at " << at;
                    // Collects red, green and blue in that order, so 255;85;85 gives 0xff5555.
                    rgb = rgb << 8 | static_cast<Rgb>(parameters[k]);
                }
                (p == 38 ? pen.foreground : pen.background) = rgb;
                // Together with the loop's own step this passes all five numbers of the colour,
                // and another parameter may follow in the same sequence.
                i += 4;
            } else {
                ADD_FAILURE() << "SGR parameter " << p << " at " << at;
            }
        }
    }
};

// A screen of every character in a spread of attributes.
ScreenBuffer Sampler()
{
    ScreenBuffer screen;
    for (int i = 0; i < ScreenCells; ++i) {
        // 7 has no factor in common with 256, so any 256 cells in a row hold every character code
        // once. Adding the row number to the attribute keeps the pairs of character and attribute
        // from simply repeating every 256 cells.
        screen[i] = Cell{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13 + i / 80)};
    }
    return screen;
}

// Renderer and terminal live through one test together, so each Show checks an update on top of
// the frames before it.
class RendererTest : public ::testing::Test {
protected:
    Renderer renderer;
    StrictTerminal terminal;
    ScreenBuffer screen;
    Palette palette = DefaultVgaPalette();
    CursorPosition cursor{1, 1};

    std::string Show()
    {
        // Frame is called exactly once and its bytes always reach the terminal. Tests that call
        // Frame directly and drop the result do so only where they expect it to be empty.
        const std::string bytes = renderer.Frame(screen, cursor, palette);
        terminal.Feed(bytes);
        terminal.ExpectShows(screen, cursor, palette);
        return bytes;
    }
};

TEST_F(RendererTest, FirstFrameClearsTheTerminalAndSendsEveryCell)
{
    screen = Sampler();
    cursor = {17, 9};
    const std::string bytes = Show();
    // Eight bytes, with the colour reset in front of the clear, because some terminals fill
    // cleared cells with the current background.
    EXPECT_EQ(bytes.substr(0, 8), "\x1b[0m\x1b[2J");
    EXPECT_EQ(terminal.clears, 1);
    // Blank cells are sent as well: the clear leaves the terminal's own background there, which
    // need not be the palette's.
    EXPECT_EQ(terminal.written.size(), std::size_t{ScreenCells});
}

TEST_F(RendererTest, CharactersShowAsTheirPcGlyphs)
{
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0xC9, "╔"}, {0xCD, "═"}, {0xBB, "╗"}, {0xB3, "│"}, {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"},
        {0xDB, "█"}, {0xDC, "▄"}, {0xDF, "▀"}, {0x82, "é"}, {0x01, "☺"}, {0x1B, "←"}, {0x7F, "⌂"},
        {0x00, " "}, {0xFF, " "}, {'W', "W"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        screen.At(static_cast<int>(i) + 1, 3) = Cell{cases[i].first, 0x1E};
    }
    Show();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // ExpectShows takes its glyphs from GlyphUtf8, so these literals are the independent check
        // of the character table.
        EXPECT_EQ(terminal.cells[ScreenBuffer::Index(static_cast<int>(i) + 1, 3)].glyph, cases[i].second);
    }
}

// The expected colours are written out and don't go through Colour. Bit 7 of the attribute must
// come out as blink and not as a bright background: 0xF0 is black on 0xaaaaaa, blinking.
TEST_F(RendererTest, ColoursComeThroughTheAttributeControllerAndTheDac)
{
    struct ColourCase {
        std::uint8_t attribute;
        Rgb foreground;
        Rgb background;
        bool blink;
    };
    const ColourCase cases[] = {
        {0x07, 0xaaaaaa, 0x000000, false}, {0x06, 0xaa5500, 0x000000, false},
        {0x08, 0x555555, 0x000000, false}, {0x09, 0x5555ff, 0x000000, false},
        {0x0F, 0xffffff, 0x000000, false}, {0x1F, 0xffffff, 0x0000aa, false},
        {0x4E, 0xffff55, 0xaa0000, false}, {0x60, 0x000000, 0xaa5500, false},
        {0x8C, 0xff5555, 0x000000, true},  {0xF0, 0x000000, 0xaaaaaa, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Uses every second column of row 1, so case i stands at column 2i + 1 and is found at
        // index 2i below.
        screen.At(static_cast<int>(i) * 2 + 1, 1) = Cell{'X', cases[i].attribute};
    }
    Show();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const StrictTerminal::Cell& cell = terminal.cells[static_cast<std::size_t>(i) * 2];
        EXPECT_EQ(StrictTerminal::Hex(cell.foreground), StrictTerminal::Hex(cases[i].foreground)) << i;
        EXPECT_EQ(StrictTerminal::Hex(cell.background), StrictTerminal::Hex(cases[i].background)) << i;
        EXPECT_EQ(cell.blink, cases[i].blink) << i;
    }
}

TEST_F(RendererTest, BrownIsShownThroughDacRegister20AndSixBitsWidenToEight)
{
    screen.At(1, 1) = Cell{'X', 0x06};
    palette.Red(20) = 63;
    palette.Green(20) = 0;
    palette.Blue(20) = 31;
    palette.Red(6) = 0; // not the register colour 6 is shown through
    Show();
    // 63 widens to ff, 0 stays 00, and 31 becomes 124 | 1 = 125, which is 7d.
    EXPECT_EQ(StrictTerminal::Hex(terminal.cells[0].foreground), "ff007d");
}

TEST_F(RendererTest, OnlyTheCellsThatChangedAreSent)
{
    screen = Sampler();
    Show();
    // Includes the last column of rows 24 and 25, after which the renderer can't count on the
    // cursor's place.
    const int changed[] = {
        static_cast<int>(ScreenBuffer::Index(5, 3)),   static_cast<int>(ScreenBuffer::Index(40, 10)),
        static_cast<int>(ScreenBuffer::Index(1, 20)),  static_cast<int>(ScreenBuffer::Index(80, 24)),
        static_cast<int>(ScreenBuffer::Index(80, 25)),
    };
    screen[changed[0]].character ^= 0x40;
    screen[changed[1]] = Cell{'Q', 0x2A};
    screen[changed[2]] = Cell{0xB2, 0x13};
    screen[changed[3]] = Cell{0xDB, 0x4C};
    screen[changed[4]] = Cell{'z', 0x70};
    Show();
    // Comparing the whole set also fails when an unchanged cell is sent again.
    EXPECT_EQ(terminal.written, std::set<int>(std::begin(changed), std::end(changed)));
    EXPECT_EQ(terminal.clears, 1);
    EXPECT_EQ(renderer.Frame(screen, cursor, palette), "") << "nothing changed";
}

TEST_F(RendererTest, TheCursorIsLeftWhereTheConsoleHasIt)
{
    screen = Sampler();
    Show();
    // The screen stays the same, so these frames consist of cursor moves alone. They go one step
    // and many steps right, back to column 1, to another row, leftwards and into the corners.
    const CursorPosition moves[] = {{11, 1}, {12, 1}, {30, 1}, {1, 1}, {5, 2}, {2, 2}, {80, 2},
                                    {1, 25}, {80, 25}, {79, 25}, {40, 13}};
    for (const CursorPosition move : moves) {
        SCOPED_TRACE(::testing::Message() << move.column << "," << move.row);
        cursor = move;
        Show();
    }
}

TEST_F(RendererTest, AnEchoInAHighlightedFieldIsTheGlyphAlone)
{
    screen.At(19, 7).character = 'x';
    cursor = {20, 7};
    Show();
    for (int column = 19; column < 40; ++column) {
        screen.At(column, 7).attribute = 0x1F;
    }
    Show();
    screen.At(20, 7).character = 'a';
    cursor = {21, 7};
    // Nothing but the letter is needed: the highlight left the pen at attribute 0x1F, the cursor
    // already stands at 20,7, and writing the glyph takes it to column 21.
    EXPECT_EQ(Show(), "a");
}

TEST_F(RendererTest, WritingThePaletteRecoloursTheCellsThatShowTheChangedColour)
{
    std::set<int> blue;
    for (int i = 0; i < ScreenCells; ++i) {
        // Colour 1 is the background of kind 0, the foreground of the letter in kind 1 and the
        // background of a blank in kind 3. The remaining kinds don't use it and must not be sent
        // again.
        const int kind = i % 7;
        screen[i] = Cell{static_cast<std::uint8_t>(kind < 3 ? 'a' + kind : ' '),
                         static_cast<std::uint8_t>(kind == 0 ? 0x17 : kind == 1 ? 0x71 : kind == 3 ? 0x1F : 0x07)};
        if (kind == 0 || kind == 1 || kind == 3) {
            blue.insert(i);
        }
    }
    Show();
    palette.Blue(1) = 50;
    Show();
    EXPECT_EQ(terminal.written, blue);
}

TEST_F(RendererTest, AForegroundChangeOfABlankCellSendsNothing)
{
    screen.Fill(Cell{' ', 0x07});
    screen.At(3, 3).character = 0x00;
    screen.At(4, 3).character = 0xFF;
    Show();
    for (int i = 0; i < ScreenCells; ++i) {
        screen[i].attribute = 0x0F;
    }
    // Swaps one blank code for another, which changes the buffer but not the picture.
    screen.At(3, 3).character = 0xFF;
    screen.At(4, 3).character = ' ';
    screen.At(5, 3).character = 0x00;
    EXPECT_EQ(renderer.Frame(screen, cursor, palette), "");
    // No visible glyph is drawn in this colour, so the palette change has nothing to repaint.
    palette.Red(7) = 10;
    EXPECT_EQ(renderer.Frame(screen, cursor, palette), "");

    // Background and blink count even on a blank cell, unlike the foreground.
    screen.At(9, 4).attribute = 0x1F;
    screen.At(9, 6).attribute = 0x8F;
    Show();
    EXPECT_EQ(terminal.written,
              (std::set<int>{static_cast<int>(ScreenBuffer::Index(9, 4)), static_cast<int>(ScreenBuffer::Index(9, 6))}));
    // The cell took attribute 0x0F earlier without anything being sent. Once a glyph makes the
    // foreground visible, that colour has to be sent with it.
    screen.At(9, 5).character = '!';
    Show();
    EXPECT_EQ(terminal.written, std::set<int>{static_cast<int>(ScreenBuffer::Index(9, 5))});
}

TEST_F(RendererTest, InvalidateRepaintsTheWholeScreenOnAnUnknownTerminal)
{
    screen = Sampler();
    Show();
    screen.At(10, 10).character = '#';
    Show();
    renderer.Invalidate();
    StrictTerminal fresh;
    // Wrong glyphs, colours and blink in every cell, together with a wrong pen and an unknown
    // cursor, make the test fail if the repaint relies on anything from before.
    fresh.cells.fill(StrictTerminal::Cell{"?", 0x123456, 0x654321, true});
    fresh.pen = StrictTerminal::Cell{"?", 0x123456, 0x654321, true};
    fresh.cursorKnown = false;
    const std::string bytes = renderer.Frame(screen, cursor, palette);
    EXPECT_EQ(bytes.substr(0, 8), "\x1b[0m\x1b[2J");
    fresh.Feed(bytes);
    EXPECT_EQ(fresh.clears, 1);
    EXPECT_EQ(fresh.written.size(), std::size_t{ScreenCells});
    fresh.ExpectShows(screen, cursor, palette);
}

// Random frames of small and large changes, palette changes and cursor moves.
template <typename Check>
void RandomFrames(Renderer& renderer, Check check)
{
    // The fixed seed gives the same frames in every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    ScreenBuffer screen = Sampler();
    Palette palette = DefaultVgaPalette();
    CursorPosition cursor{1, 1};
    // Gives 0 to count - 1. The plain remainder yields the same numbers everywhere, while the
    // results of the standard distributions depend on the library.
    auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    for (int frame = 0; frame < 300; ++frame) {
        switch (pick(6)) {
        case 0: // scattered cells
            for (int n = pick(20); n >= 0; --n) {
                screen[pick(ScreenCells)] = Cell{static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(256))};
            }
            break;
        case 1: { // a run of one attribute, as a bar move paints
            // start is at most 1969 and the run at most 29 cells long, so the last index stays
            // below 2000.
            const int start = pick(ScreenCells - 30);
            const auto attribute = static_cast<std::uint8_t>(pick(256));
            for (int i = start; i < start + pick(30); ++i) {
                screen[i].attribute = attribute;
            }
            break;
        }
        case 2: // a text, as console writes draw
            for (int i = pick(ScreenCells - 40), end = i + pick(40); i < end; ++i) {
                screen[i] = Cell{static_cast<std::uint8_t>(pick(3) == 0 ? ' ' : 'a' + pick(26)), 0x1F};
            }
            break;
        case 3: // a fade step
            for (auto& component : palette.components) {
                // Each level drops by one and 0 jumps to 63, so a fade step changes every colour
                // and most of the screen has to be sent again.
                component = static_cast<std::uint8_t>(component > 0 ? component - 1 : 63);
            }
            break;
        case 4:
            if (pick(4) == 0) {
                screen.Fill(Cell{' ', static_cast<std::uint8_t>(pick(256))});
            } else {
                screen.ScrollUp(Cell{' ', 0x07});
            }
            break;
        default:
            // Reached for a pick of 5. Most of these frames change no cell, which tests frames
            // that hold a cursor move or nothing at all.
            if (pick(10) == 0) {
                renderer.Invalidate();
            }
            break;
        }
        if (pick(2) == 0) {
            cursor = CursorPosition{pick(80) + 1, pick(25) + 1};
        }
        check(renderer.Frame(screen, cursor, palette), screen, cursor, palette);
        // Later frames build on the failed one and would only repeat its errors. The query is
        // needed because an ASSERT inside check returns from check alone.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

TEST_F(RendererTest, RandomFramesKeepTheTerminalShowingTheScreen)
{
    RandomFrames(renderer, [this](const std::string& bytes, const ScreenBuffer& shown, CursorPosition at,
                                  const Palette& colours) {
        terminal.Feed(bytes);
        terminal.ExpectShows(shown, at, colours);
    });
}

// The same frames through a terminal emulator, with its wrapping on and off,
// on a window larger than the screen.
TEST(RendererOnATerminalTest, AnEmulatorShowsTheScreenAndNothingOutsideIt)
{
    for (const bool autowrap : {false, true}) {
        SCOPED_TRACE(autowrap ? "autowrap on" : "autowrap off");
        // Five rows and twenty columns more than the console's screen, so a glyph written past its
        // edges becomes visible.
        constexpr int rows = 30, columns = 100;
        // Freeing the VTerm also frees the screen and state obtained from it below, so they need
        // no owner of their own.
        std::unique_ptr<VTerm, void (*)(VTerm*)> vt(vterm_new(rows, columns), vterm_free);
        vterm_set_utf8(vt.get(), 1);
        VTermScreen* vtScreen = vterm_obtain_screen(vt.get());
        vterm_screen_reset(vtScreen, 1);
        VTermState* state = vterm_obtain_state(vt.get());
        if (!autowrap) {
            vterm_input_write(vt.get(), "\x1b[?7l", 5);
        }
        Renderer renderer;
        int frames = 0;
        RandomFrames(renderer, [&](const std::string& bytes, const ScreenBuffer& shown, CursorPosition at,
                                   const Palette& palette) {
            vterm_input_write(vt.get(), bytes.data(), bytes.size());
            ++frames;
            VTermPos cursor;
            vterm_state_get_cursorpos(state, &cursor);
            // The emulator counts rows and columns from 0, the console from 1.
            ASSERT_EQ(cursor.col + 1, at.column) << "frame " << frames;
            ASSERT_EQ(cursor.row + 1, at.row) << "frame " << frames;
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    VTermScreenCell cell;
                    vterm_screen_get_cell(vtScreen, VTermPos{row, column}, &cell);
                    if (row >= ScreenRows || column >= ScreenColumns) {
                        // A first character of 0 means a cell that was never written or has been
                        // erased.
                        ASSERT_TRUE(cell.chars[0] == 0 || cell.chars[0] == ' ')
                            << "outside the screen at " << column + 1 << "," << row + 1 << ", frame " << frames;
                        continue;
                    }
                    const wurp::Cell want = shown.At(column + 1, row + 1);
                    const char32_t glyph = IsBlank(want.character) ? U' ' : Cp437ToUnicode(want.character);
                    ASSERT_EQ(static_cast<std::uint32_t>(cell.chars[0] == 0 ? U' ' : cell.chars[0]),
                              static_cast<std::uint32_t>(glyph))
                        << column + 1 << "," << row + 1 << ", frame " << frames;
                    // The emulator may hold a colour as a default or an index. Converting it first
                    // makes the red, green and blue fields read below valid.
                    vterm_screen_convert_color_to_rgb(vtScreen, &cell.bg);
                    vterm_screen_convert_color_to_rgb(vtScreen, &cell.fg);
                    const Rgb background = Rgb{cell.bg.rgb.red} << 16 | Rgb{cell.bg.rgb.green} << 8 | cell.bg.rgb.blue;
                    const Rgb foreground = Rgb{cell.fg.rgb.red} << 16 | Rgb{cell.fg.rgb.green} << 8 | cell.fg.rgb.blue;
                    ASSERT_EQ(background, StrictTerminal::Colour(palette, (want.attribute >> 4) & 7))
                        << column + 1 << "," << row + 1 << ", frame " << frames;
                    ASSERT_EQ(cell.attrs.blink != 0, (want.attribute & 0x80) != 0);
                    if (glyph != U' ') {
                        ASSERT_EQ(foreground, StrictTerminal::Colour(palette, want.attribute & 15))
                            << column + 1 << "," << row + 1 << ", frame " << frames;
                    }
                }
            }
        });
        // RandomFrames returns early after a failure, so the count shows that all frames were
        // compared.
        EXPECT_EQ(frames, 300);
    }
}

} // namespace
} // namespace wurp::testing
