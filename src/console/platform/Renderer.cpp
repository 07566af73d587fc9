/*
 * Compares the wanted screen with a model of what the terminal already shows and emits escape
 * sequences for the difference. Frame resolves the cells to glyphs and 24-bit colours, then takes
 * the differing ones through MoveTo, SetPen and Put, in that order. These share the model:
 * cursor_, pen_ and sent_, with flags for what is unknown. The returned bytes must therefore reach
 * the terminal whole and in order, or Invalidate must be called before the next Frame.
 */
#include "console/platform/Renderer.h"

#include "console/platform/Cp437.h"

namespace wurp {
namespace {

// These are folded into one glyph so that a change from one blank character to another sends
// nothing.
constexpr bool IsBlank(std::uint8_t character)
{
    return character == ' ' || character == 0x00 || character == 0xFF;
}

// A 6-bit DAC component as the 8-bit level the display shows.
constexpr std::uint32_t Level(std::uint8_t component)
{
    const std::uint32_t v = component & 0x3Fu;
    // The top two bits are repeated at the bottom so that full intensity is reached: 63 gives 252
    // | 3 = 255, where the shift alone would stop at 252.
    return (v << 2) | (v >> 4);
}

void AppendNumber(std::string& out, unsigned value)
{
    // Ten places hold the largest 32-bit value, 4294967295. The digits are found last first and
    // copied out backwards: 170 is stored as 0, 7, 1. The do loop makes 0 come out as one digit.
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        out += digits[--count];
    }
}

void AppendRgb(std::string& out, std::uint32_t rgb)
{
    AppendNumber(out, (rgb >> 16) & 0xFF);
    out += ';';
    AppendNumber(out, (rgb >> 8) & 0xFF);
    out += ';';
    AppendNumber(out, rgb & 0xFF);
}

// The shortest absolute move: parameters that are 1 may be left out.
void AppendCursorPosition(std::string& out, CursorPosition target)
{
    out += "\x1b[";
    if (target.row != 1) {
        AppendNumber(out, static_cast<unsigned>(target.row));
    }
    // Row 12, column 1 gives ESC[12H; row 1, column 5 gives ESC[;5H, where the semicolon marks the
    // 5 as the second parameter.
    if (target.column != 1) {
        out += ';';
        AppendNumber(out, static_cast<unsigned>(target.column));
    }
    out += 'H';
}

// Needs a count of at least 1, which MoveTo ensures by comparing the columns first.
void AppendCursorForward(std::string& out, int count)
{
    out += "\x1b[";
    if (count != 1) {
        AppendNumber(out, static_cast<unsigned>(count));
    }
    out += 'C';
}

} // namespace

void Renderer::Invalidate()
{
    valid_ = false;
}

// The foreground of a space cannot be seen, so it is ignored. For other glyphs the comparison
// holds because an equal glyph in `sent` was written after SetPen had set its foreground.
bool Renderer::Differs(const Shown& sent, const Shown& wanted)
{
    return sent.glyph != wanted.glyph || sent.background != wanted.background || sent.blink != wanted.blink
        || (wanted.glyph != ' ' && sent.foreground != wanted.foreground);
}

bool Renderer::PenShows(const Shown& wanted) const
{
    return backgroundKnown_ && pen_.background == wanted.background && pen_.blink == wanted.blink
        && (wanted.glyph == ' ' || (foregroundKnown_ && pen_.foreground == wanted.foreground));
}

std::string Renderer::Frame(const ScreenBuffer& screen, CursorPosition cursor, const Palette& palette)
{
    std::string out;
    const bool repaint = !valid_;
    if (repaint) {
        // The reset comes before the clear because many terminals fill a cleared screen with the
        // present background. Clearing does not move the cursor, so its position counts as
        // unknown.
        out += "\x1b[0m\x1b[2J";
        valid_ = true;
        cursorKnown_ = false;
        pen_.blink = false;
        foregroundKnown_ = false;
        backgroundKnown_ = false;
    }

    // Cells are compared by their resolved colours, so a palette change alone makes the affected
    // cells differ and be sent again.
    std::array<Rgb, 16> colours;
    for (int colour = 0; colour < 16; ++colour) {
        const int dac = DacRegisterOfColour(colour);
        colours[static_cast<std::size_t>(colour)] =
            (Level(palette.Red(dac)) << 16) | (Level(palette.Green(dac)) << 8) | Level(palette.Blue(dac));
    }
    std::array<Shown, ScreenCells> wanted;
    for (int i = 0; i < ScreenCells; ++i) {
        const Cell cell = screen[i];
        Shown& shown = wanted[static_cast<std::size_t>(i)];
        shown.glyph = IsBlank(cell.character) ? std::uint8_t{' '} : cell.character;
        // Attribute 0x9E, for example, gives blink, foreground 14 and background 1.
        shown.blink = (cell.attribute & 0x80) != 0;
        shown.foreground = colours[cell.attribute & 0x0Fu];
        shown.background = colours[(cell.attribute >> 4) & 0x07u];
    }

    for (int i = 0; i < ScreenCells; ++i) {
        const Shown& cell = wanted[static_cast<std::size_t>(i)];
        if (!repaint && !Differs(sent_[static_cast<std::size_t>(i)], cell)) {
            continue;
        }
        // Index 81 is column 2 of row 2. Going left to right, the cursor already stands on the
        // next cell after a Put, so neighbouring changes need no move.
        MoveTo(out, CursorPosition{i % ScreenColumns + 1, i / ScreenColumns + 1}, wanted);
        SetPen(out, cell);
        Put(out, i, cell);
    }
    MoveTo(out, cursor, wanted);
    return out;
}

// Picks the shortest of an absolute move, a move within the row and, going right, writing the
// cells in between again, which is why it needs the whole wanted screen.
void Renderer::MoveTo(std::string& out, CursorPosition target, const std::array<Shown, ScreenCells>& wanted)
{
    if (cursorKnown_ && cursor_ == target) {
        return;
    }
    std::string move;
    AppendCursorPosition(move, target);
    if (cursorKnown_ && cursor_.row == target.row) {
        std::string relative;
        if (target.column > cursor_.column) {
            AppendCursorForward(relative, target.column - cursor_.column);
        } else {
            // A carriage return leads to column 1, so column 5 takes a further move of 4.
            relative += '\r';
            if (target.column > 1) {
                AppendCursorForward(relative, target.column - 1);
            }
        }
        if (relative.size() < move.size()) {
            move = relative;
        }
        // The cells in between are as they should be: writing them again may
        // be cheaper than any move.
        if (target.column > cursor_.column) {
            const int first = static_cast<int>(ScreenBuffer::Index(cursor_.column, cursor_.row));
            const int last = static_cast<int>(ScreenBuffer::Index(target.column, target.row));
            std::size_t bytes = 0;
            bool writable = true;
            // From column 10 to 12 in row 5, ESC[5;12H takes 7 bytes, ESC[2C takes 4 and two ASCII
            // glyphs take 2. The count stops once it is no longer shorter or a cell needs other
            // colours.
            for (int i = first; i < last && writable && bytes < move.size(); ++i) {
                writable = PenShows(wanted[static_cast<std::size_t>(i)]);
                bytes += GlyphUtf8(wanted[static_cast<std::size_t>(i)].glyph).size();
            }
            if (writable && bytes < move.size()) {
                // These cells end before the target column, so Put never reaches the last column
                // here and leaves cursor_ exactly on the target.
                for (int i = first; i < last; ++i) {
                    Put(out, i, wanted[static_cast<std::size_t>(i)]);
                }
                return;
            }
        }
    }
    out += move;
    cursor_ = target;
    cursorKnown_ = true;
}

// Joins all changes in one sequence: blink off with background 0x0000AA gives
// ESC[25;48;2;0;0;170m. A space leaves the foreground alone until a visible glyph needs it.
void Renderer::SetPen(std::string& out, const Shown& wanted)
{
    const bool blink = wanted.blink != pen_.blink;
    const bool foreground =
        wanted.glyph != ' ' && (!foregroundKnown_ || wanted.foreground != pen_.foreground);
    const bool background = !backgroundKnown_ || wanted.background != pen_.background;
    if (!blink && !foreground && !background) {
        return;
    }
    out += "\x1b[";
    const std::size_t start = out.size();
    auto separate = [&out, start] {
        if (out.size() != start) {
            out += ';';
        }
    };
    if (blink) {
        out += wanted.blink ? "5" : "25";
        pen_.blink = wanted.blink;
    }
    if (foreground) {
        separate();
        out += "38;2;";
        AppendRgb(out, wanted.foreground);
        pen_.foreground = wanted.foreground;
        foregroundKnown_ = true;
    }
    if (background) {
        separate();
        out += "48;2;";
        AppendRgb(out, wanted.background);
        pen_.background = wanted.background;
        backgroundKnown_ = true;
    }
    out += 'm';
}

void Renderer::Put(std::string& out, int index, const Shown& wanted)
{
    out += GlyphUtf8(wanted.glyph);
    // The pen's colours are recorded, not the wanted ones, since SetPen may have left another
    // foreground in place for a space.
    sent_[static_cast<std::size_t>(index)] =
        Shown{wanted.glyph, pen_.blink, pen_.foreground, pen_.background};
    // The terminal's cursor after the last column depends on its wrapping
    // mode: the next move is absolute.
    if (cursor_.column == ScreenColumns) {
        cursorKnown_ = false;
    } else {
        ++cursor_.column;
    }
}

} // namespace wurp
