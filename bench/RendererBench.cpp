// Bytes and time per flush of the renderer, and the bytes against a lower
// bound made from the cells that changed:
// - the glyph bytes of every changed cell;
// - one cursor move before each run of changed cells in a row (none when the
//   cursor already stands there), and one to the console's cursor at the end,
//   each the shortest of an absolute move, a forward move, a carriage return
//   (with a forward move) or writing through the cells in between;
// - one colour change wherever a changed cell needs colours other than those
//   of the changed cell before it (the first: other than the terminal's), the
//   shortest SGR that sets only the parts that differ (no foreground for a
//   blank cell).
// The program fails when a figure misses its target.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/Palette.h"
#include "console/ScreenBuffer.h"
#include "console/platform/Cp437.h"
#include "console/platform/Renderer.h"

namespace wurp {
namespace {

using Rgb = std::uint32_t;

// A cell as the terminal shows it, with its colours already looked up in the palette. Two cells
// with different attributes but equal RGB values therefore compare as equal, and a palette change
// alone can make a cell differ.
struct Look {
    std::uint8_t glyph = ' ';
    bool blink = false;
    Rgb foreground = 0;
    Rgb background = 0;
};

Rgb Colour(const Palette& palette, int colour)
{
    const int dac = DacRegisterOfColour(colour);
    // Widens a 6-bit palette level to 8 bits by repeating its top bits at the bottom, so both ends
    // of the range are reached: 0 stays 0, 32 becomes 128 | 2 = 130, and 63 becomes 252 | 3 = 255.
    auto level = [](std::uint8_t v) { return static_cast<Rgb>((v << 2) | (v >> 4)); };
    return level(palette.Red(dac)) << 16 | level(palette.Green(dac)) << 8 | level(palette.Blue(dac));
}

Look LookOf(Cell cell, const Palette& palette)
{
    // Codes 0x00 and 0xFF are folded into the space, so a change among the three costs nothing.
    // The attribute splits into blink (bit 7), background (bits 4 to 6) and foreground (bits 0 to
    // 3): 0x1F is colour 15 on colour 1.
    const bool blank = cell.character == ' ' || cell.character == 0x00 || cell.character == 0xFF;
    return Look{blank ? std::uint8_t{' '} : cell.character, (cell.attribute & 0x80) != 0,
                Colour(palette, cell.attribute & 15), Colour(palette, (cell.attribute >> 4) & 7)};
}

// The foreground counts only when the new glyph is visible. Testing the new glyph alone is enough,
// because a change from or to a blank already differs in the glyph.
bool Differs(const Look& before, const Look& after)
{
    return before.glyph != after.glyph || before.blink != after.blink || before.background != after.background
        || (after.glyph != ' ' && before.foreground != after.foreground);
}

std::size_t Digits(unsigned value)
{
    return value >= 100 ? 3 : value >= 10 ? 2 : 1;
}

// Three decimal numbers and the two semicolons between them: 0x00AA00 is written 0;170;0, which is
// 1 + 3 + 1 + 2 = 7 bytes.
std::size_t RgbLength(Rgb rgb)
{
    return Digits(rgb >> 16) + Digits((rgb >> 8) & 0xFF) + Digits(rgb & 0xFF) + 2;
}

// The terminal's colours as the bytes sent so far left them.
struct Pen {
    // False stands for the terminal's default colour, which has no known RGB value, so the first
    // explicit colour has to be paid for even if it would look the same.
    bool foregroundKnown = false;
    bool backgroundKnown = false;
    Look look;
};

// Replays the colour sequences in the bytes sent and ignores everything else. The bound thus
// starts from the pen the renderer really left behind, not from an assumed one.
Pen PenAfter(std::string_view sent)
{
    Pen pen;
    for (std::size_t at = sent.find("\x1b["); at != std::string_view::npos; at = sent.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < sent.size() && (std::isdigit(static_cast<unsigned char>(sent[end])) || sent[end] == ';')) {
            ++end;
        }
        // Cursor moves and other sequences end in another byte and are skipped. Private ones stop
        // the scan at their question mark.
        if (end >= sent.size() || sent[end] != 'm') {
            continue;
        }
        std::vector<unsigned> p;
        std::string_view text = sent.substr(at + 2, end - at - 2);
        // Starting with one 0 makes an empty parameter list count as a reset, as ESC [ m does on a
        // terminal.
        p.push_back(0);
        for (const char c : text) {
            if (c == ';') {
                p.push_back(0);
            } else {
                p.back() = p.back() * 10 + static_cast<unsigned>(c - '0');
            }
        }
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (p[i] == 0) {
                pen = Pen{};
            } else if (p[i] == 5 || p[i] == 25) {
                // A colour is taken to be in the form 38;2;r;g;b or 48;2;r;g;b. The three levels
                // lie at i + 2 to i + 4, and skipping four more entries keeps a level of 0 or 5
                // from being read as a reset or as blink.
                pen.look.blink = p[i] == 5;
            } else if ((p[i] == 38 || p[i] == 48) && i + 4 < p.size()) {
                const Rgb rgb = p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4];
                (p[i] == 38 ? pen.look.foreground : pen.look.background) = rgb;
                (p[i] == 38 ? pen.foregroundKnown : pen.backgroundKnown) = true;
                i += 4;
            }
        }
    }
    return pen;
}

struct Frame {
    ScreenBuffer screen;
    CursorPosition cursor;
    Palette palette = DefaultVgaPalette();
};

// With known false the present position cannot be used, so only the absolute move is priced.
std::size_t MoveCost(bool known, CursorPosition from, CursorPosition to, const std::array<Look, ScreenCells>& after)
{
    if (known && from == to) {
        return 0;
    }
    // ESC [ H takes 3 bytes, a row other than 1 adds its digits, and a column other than 1 adds a
    // semicolon and its digits. Column 20, row 7 is ESC [ 7 ; 20 H: 3 + 1 + 1 + 2 = 7 bytes.
    std::size_t best = 3 + (to.row != 1 ? Digits(static_cast<unsigned>(to.row)) : 0)
        + (to.column != 1 ? 1 + Digits(static_cast<unsigned>(to.column)) : 0);
    if (known && from.row == to.row) {
        if (to.column > from.column) {
            const int n = to.column - from.column;
            best = std::min(best, n == 1 ? std::size_t{3} : 3 + Digits(static_cast<unsigned>(n)));
            // Writing through the cells in between counts only their glyph bytes. Colour changes
            // they might need are left out, which can only make the bound lower.
            std::size_t through = 0;
            for (int c = from.column; c < to.column; ++c) {
                through += GlyphUtf8(after[ScreenBuffer::Index(c, to.row)].glyph).size();
            }
            best = std::min(best, through);
        } else {
            // A carriage return reaches column 1 for one byte, and a forward move covers the rest:
            // column 5 costs 1 + 3 + 1 = 5 bytes.
            const int n = to.column - 1;
            best = std::min(best, 1 + (n == 0 ? 0 : n == 1 ? std::size_t{3} : 3 + Digits(static_cast<unsigned>(n))));
        }
    }
    return best;
}

// Walks the cells in row order and adds move, colour and glyph bytes for those that differ. The
// pen is a copy, updated as the walk goes, so a colour is paid for only where it changes.
std::size_t LowerBound(const Frame& before, const Frame& after, Pen pen)
{
    std::array<Look, ScreenCells> wanted;
    for (int i = 0; i < ScreenCells; ++i) {
        wanted[static_cast<std::size_t>(i)] = LookOf(after.screen[i], after.palette);
    }
    std::size_t bytes = 0;
    // The flush before this one left the cursor at before.cursor, so the first move may start from
    // there.
    bool known = true;
    CursorPosition at = before.cursor;
    for (int i = 0; i < ScreenCells; ++i) {
        const Look& look = wanted[static_cast<std::size_t>(i)];
        if (!Differs(LookOf(before.screen[i], before.palette), look)) {
            continue;
        }
        // Turns the index into coordinates counted from 1: with 80 columns, index 165 is column 6,
        // row 3.
        const CursorPosition cell{i % ScreenColumns + 1, i / ScreenColumns + 1};
        bytes += MoveCost(known, at, cell, wanted);
        // Each part is counted with a separator after it: "5;" is 2 bytes, "25;" is 3, and a
        // colour is "38;2;" plus its levels plus ";". A black background alone gives 6 + 5 = 11,
        // and with the 2 added below 13, the length of ESC [ 48;2;0;0;0 m.
        std::size_t sgr = 0;
        if (look.blink != pen.look.blink) {
            sgr += look.blink ? 2 : 3;
        }
        // A blank leaves the pen's foreground as it was, so the next visible glyph still pays if
        // it needs another one.
        if (look.glyph != ' ' && (!pen.foregroundKnown || look.foreground != pen.look.foreground)) {
            sgr += 6 + RgbLength(look.foreground);
            pen.foregroundKnown = true;
            pen.look.foreground = look.foreground;
        }
        if (!pen.backgroundKnown || look.background != pen.look.background) {
            sgr += 6 + RgbLength(look.background);
            pen.backgroundKnown = true;
            pen.look.background = look.background;
        }
        pen.look.blink = look.blink;
        bytes += sgr == 0 ? 0 : sgr + 2; // ESC [ ... m, less the separator before the first part
        bytes += GlyphUtf8(look.glyph).size();
        // After a write in the last column the terminal may hold the cursor there or wrap it, so
        // the next move has to be absolute.
        known = cell.column != ScreenColumns;
        at = CursorPosition{cell.column + 1, cell.row};
    }
    return bytes + MoveCost(known, at, after.cursor, wanted);
}

struct Scenario {
    Renderer renderer; // has shown `before`
    Frame before;
    Frame after;
    // Both sizes are worked out once in Prepare; the timed runs only report them.
    std::size_t bound = 0;
    std::size_t bytes = 0;
};

// Shows the setup frames in order, then measures the step to the last frame. The setup must hold
// at least one frame, since its last one becomes `before`.
Scenario Prepare(const std::vector<Frame>& setup, const Frame& after)
{
    Scenario scenario;
    std::string sent;
    for (const Frame& frame : setup) {
        sent += scenario.renderer.Frame(frame.screen, frame.cursor, frame.palette);
    }
    scenario.before = setup.back();
    scenario.after = after;
    scenario.bound = LowerBound(scenario.before, after, PenAfter(sent));
    // A copy takes the measured flush, so the stored renderer still stands at `before` for the
    // timed runs.
    Renderer copy = scenario.renderer;
    scenario.bytes = copy.Frame(after.screen, after.cursor, after.palette).size();
    return scenario;
}

// Coordinates count from 1. Nothing wraps or clips here, so the text must fit in its row.
void Write(ScreenBuffer& screen, int column, int row, std::string_view text, std::uint8_t attribute)
{
    for (const char c : text) {
        screen.At(column++, row) = Cell{static_cast<std::uint8_t>(c), attribute};
    }
}

void Paint(ScreenBuffer& screen, int column, int row, int count, std::uint8_t attribute)
{
    for (int i = 0; i < count; ++i) {
        screen.At(column + i, row).attribute = attribute;
    }
}

Scenario MenuBarMove()
{
    Frame menu;
    menu.cursor = {1, 25};
    for (int row = 9; row <= 16; ++row) {
        menu.screen.At(27, row) = Cell{0xBA, 0x09};
        menu.screen.At(54, row) = Cell{0xBA, 0x09};
    }
    Write(menu.screen, 29, 12, "   Apply for Artist", 0x07);
    Write(menu.screen, 29, 13, "  Apply for Couriers", 0x07);
    Paint(menu.screen, 29, 12, 24, 0x0F);
    Frame moved = menu;
    // Going between 0x0F and 0x07 alters only the foreground, so in the two captions just the 14
    // and 16 letters count as changed; their spaces do not.
    Paint(moved.screen, 29, 12, 24, 0x07);
    Paint(moved.screen, 29, 13, 24, 0x0F);
    return Prepare({menu}, moved);
}

Scenario Echo()
{
    Frame form;
    Write(form.screen, 3, 7, "Handle/Alias..:", 0x09);
    Write(form.screen, 3, 8, "Real Name.....:", 0x09);
    // The highlight is flushed as a frame of its own, so the pen left by it is where the keystroke
    // starts. The typed cell lies under the cursor, and the cursor ends right after it, so the
    // bound has no moves to pay for.
    Frame highlighted = form;
    Paint(highlighted.screen, 20, 7, 30, 0x1F);
    highlighted.cursor = {20, 7};
    Frame typed = highlighted;
    typed.screen.At(20, 7).character = 'a';
    typed.cursor = {21, 7};
    return Prepare({form, highlighted}, typed);
}

// Shades and blocks in runs of colours, as ANSI art is drawn.
Frame Art()
{
    static constexpr std::uint8_t glyphs[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xDD, 0xDE, ' ', 0xFE};
    // The fixed seed and the plain remainders give the same art with any standard library, so byte
    // counts can be compared between machines.
    std::mt19937 random(437);
    Frame art;
    std::uint8_t attribute = 0x07;
    for (int i = 0; i < ScreenCells; ++i) {
        // One cell in four draws a new attribute, so runs average about four cells. The remainder
        // by 128 keeps the blink bit clear.
        if (random() % 4 == 0) {
            attribute = static_cast<std::uint8_t>(random() % 128);
        }
        art.screen[i] = Cell{glyphs[random() % std::size(glyphs)], attribute};
    }
    art.cursor = {1, 25};
    return art;
}

Frame Faded(Frame frame)
{
    for (auto& component : frame.palette.components) {
        // Stops at 0, because the unsigned component would otherwise wrap from 0 to 255.
        component = static_cast<std::uint8_t>(component > 0 ? component - 1 : 0);
    }
    return frame;
}

Scenario FullScreenClear()
{
    const Frame art = Art();
    Frame cleared;
    cleared.screen.Fill(Cell{' ', 0x07});
    cleared.cursor = {1, 1};
    return Prepare({art}, cleared);
}

Scenario ArtFadeStep()
{
    // Characters and attributes stay the same; the cells differ only because their colours are
    // looked up in the faded palette.
    const Frame art = Art();
    return Prepare({art}, Faded(art));
}

Scenario BlankFadeStep()
{
    // Fading changes colour 7 but leaves black at 0, and a foreground cannot be seen on a blank.
    // No cell differs and the cursor stays, so nothing should be sent.
    Frame blank;
    blank.screen.Fill(Cell{' ', 0x07});
    return Prepare({blank}, Faded(blank));
}

double Ratio(const Scenario& scenario)
{
    // Avoids dividing by zero: nothing sent where nothing is needed is a perfect 1, and any byte
    // at all gives infinity, which fails every limit.
    if (scenario.bound == 0) {
        return scenario.bytes == 0 ? 1.0 : HUGE_VAL;
    }
    return double(scenario.bytes) / double(scenario.bound);
}

void Flush(benchmark::State& state, const Scenario& scenario)
{
    for (auto _ : state) {
        // Every iteration starts from a fresh copy, because a renderer that had already shown
        // `after` would have no change left to send. The copy is made outside the timed section.
        Renderer renderer = scenario.renderer;
        const auto start = std::chrono::steady_clock::now();
        std::string bytes = renderer.Frame(scenario.after.screen, scenario.after.cursor, scenario.after.palette);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bytes);
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.counters["bytes"] = static_cast<double>(scenario.bytes);
    state.counters["bound"] = static_cast<double>(scenario.bound);
    state.counters["ratio"] = Ratio(scenario);
}

struct Target {
    const char* name;
    std::function<Scenario()> make;
    std::size_t maxBytes; // 0: no cap beyond the ratio
    // When set, only a flush of 0 bytes passes, and neither the ratio nor maxBytes is looked at.
    bool mustBeEmpty = false;
};

const Target Targets[] = {
    {"MenuBarMove", MenuBarMove, 160},
    {"Echo", Echo, 34},
    {"FullScreenClear", FullScreenClear, 0},
    {"ArtFadeStep", ArtFadeStep, 0},
    {"BlankFadeStep", BlankFadeStep, 0, true},
};

constexpr double MaxRatio = 1.3;

int CheckTargets()
{
    int missed = 0;
    std::printf("\n%-16s %8s %8s %7s  %s\n", "flush", "bytes", "bound", "ratio", "target");
    for (const Target& target : Targets) {
        // Builds the scenario again, so the verdict does not depend on which benchmarks were
        // selected on the command line.
        const Scenario s = target.make();
        const double ratio = Ratio(s);
        const bool met = target.mustBeEmpty
            ? s.bytes == 0
            : ratio <= MaxRatio && (target.maxBytes == 0 || s.bytes <= target.maxBytes);
        char wanted[48];
        if (target.mustBeEmpty) {
            std::snprintf(wanted, sizeof wanted, "0 bytes");
        } else if (target.maxBytes != 0) {
            std::snprintf(wanted, sizeof wanted, "ratio <= %.1f, bytes <= %zu", MaxRatio, target.maxBytes);
        } else {
            std::snprintf(wanted, sizeof wanted, "ratio <= %.1f", MaxRatio);
        }
        std::printf("%-16s %8zu %8zu %7.3f  %s%s\n", target.name, s.bytes, s.bound, ratio, wanted,
                    met ? "" : "  MISSED");
        missed += met ? 0 : 1;
    }
    return missed == 0 ? 0 : 1;
}

} // namespace
} // namespace wurp

int main(int argc, char** argv)
{
    for (const wurp::Target& target : wurp::Targets) {
        // The captured reference is to an element of the static array, so it is still valid when
        // the benchmarks run. The scenario is built before Flush enters its timed loop.
        benchmark::RegisterBenchmark(target.name, [&target](benchmark::State& state) {
            wurp::Flush(state, target.make());
        })->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return wurp::CheckTargets();
}
