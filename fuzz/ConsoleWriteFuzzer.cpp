// Console writes, the ANSI stream, cursor moves, colours and attribute runs
// in any order with any bytes. Two consoles take the same operations; one
// gets each text in a single write, the other in pieces cut where the input
// says. Properties: the cursor never leaves the screen, no cell outside the
// buffer is touched, every write is shown when it returns, and where a text
// is cut makes no difference to the cells, the cursor, the bells or the
// bytes of a redirected standard output.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzCheck.h"
#include "console/AttrPainter.h"
#include "console/Console.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

enum class Operation : std::uint8_t {
    GotoXY,
    SetTextColor,
    SetTextBackground,
    WriteText,
    WriteLine,
    WriteStream,
    ReopenStream,
    PaintAttr,
    ClearScreen,
};
// Has to name the last enumerator: the input picks a number from 0 to this one, so an operation
// added after it would never be drawn.
constexpr auto LastOperation = static_cast<std::uint8_t>(Operation::ClearScreen);

struct Side {
    explicit Side(bool terminal) : console(backend), stream(console)
    {
        // Set before Open, so that the stream is opened under the chosen setting.
        backend.stdOutIsTerminal = terminal;
        stream.Open();
    }

    // The order of these three members matters: the console is built on the backend and the stream
    // on the console, and they are destroyed in reverse.
    TestBackend backend;
    Console console;
    StdOutStream stream;
};

bool OnScreen(CursorPosition cursor)
{
    return cursor.column >= 1 && cursor.column <= ScreenColumns && cursor.row >= 1 && cursor.row <= ScreenRows;
}

// Cut points inside a text of `size` bytes, increasing.
std::vector<std::size_t> Cuts(FuzzedDataProvider& input, std::size_t size)
{
    std::vector<std::size_t> cuts;
    const auto wanted = input.ConsumeIntegralInRange<std::size_t>(0, 4);
    // A cut may be 0, the full size or equal to another, which gives empty pieces; those must
    // change nothing either. An empty text gets no cuts.
    for (std::size_t i = 0; i < wanted && size > 0; ++i)
        cuts.push_back(input.ConsumeIntegralInRange<std::size_t>(0, size));
    // WriteInPieces subtracts the previous cut from the next as unsigned numbers, so they must not
    // decrease.
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

template <typename Write>
void WriteInPieces(const std::string& text, const std::vector<std::size_t>& cuts, Write write)
{
    // Makes one more write than there are cuts: "abcdef" cut at 2, 2 and 5 is written as "ab", "",
    // "cde" and "f".
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        write(std::string_view(text).substr(from, cut - from));
        from = cut;
    }
    write(std::string_view(text).substr(from));
}

void Compare(const Side& whole, const Side& pieces)
{
    // Checking one side is enough, since the cursors are required to be equal two lines further
    // on.
    Require(OnScreen(whole.console.Cursor()), "cursor on the screen");
    Require(whole.console.Screen() == pieces.console.Screen(), "cells independent of the cuts");
    Require(whole.console.Cursor() == pieces.console.Cursor(), "cursor independent of the cuts");
    Require(whole.console.TextAttr() == pieces.console.TextAttr(), "TextAttr independent of the cuts");
    Require(whole.backend.bells == pieces.backend.bells, "bells independent of the cuts");
}

// Compares what the backend was last given to show with the console's own state, so a write that
// changed cells without passing them on is caught.
void RequireShown(const Side& side)
{
    Require(side.backend.shownScreen == side.console.Screen(), "a write is shown when it returns");
    Require(side.backend.shownCursor == side.console.Cursor(), "the shown cursor is the cursor");
}

} // namespace
} // namespace wurp::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace wurp;
    using namespace wurp::testing;

    FuzzedDataProvider input(data, size);
    // Drawn once for both sides, as a redirected stream and a terminal could rightly behave
    // differently.
    const bool terminal = input.ConsumeBool();
    Side whole(terminal);
    Side pieces(terminal);

    // Choosing an operation uses up input, so the loop ends. If the bytes run out within an
    // operation, the provider returns the lowest values, for example column 0.
    while (input.remaining_bytes() > 0) {
        switch (static_cast<Operation>(input.ConsumeIntegralInRange<std::uint8_t>(0, LastOperation))) {
        case Operation::GotoXY: {
            const auto column = input.ConsumeIntegral<std::uint8_t>();
            const auto row = input.ConsumeIntegral<std::uint8_t>();
            const CursorPosition before = whole.console.Cursor();
            whole.console.GotoXY(column, row);
            pieces.console.GotoXY(column, row);
            // The coordinates are whole bytes, so 0 and values past the edge occur often; for
            // those the cursor must stay where it was.
            const bool inRange = column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenRows;
            Require(whole.console.Cursor() == (inRange ? CursorPosition{column, row} : before),
                    "GotoXY moves to a cell on the screen or not at all");
            break;
        }
        case Operation::SetTextColor: {
            const auto colour = input.ConsumeIntegral<std::uint8_t>();
            whole.console.SetTextColor(colour);
            pieces.console.SetTextColor(colour);
            break;
        }
        case Operation::SetTextBackground: {
            const auto colour = input.ConsumeIntegral<std::uint8_t>();
            whole.console.SetTextBackground(colour);
            pieces.console.SetTextBackground(colour);
            break;
        }
        case Operation::WriteText: {
            const std::string text = input.ConsumeRandomLengthString(255);
            whole.console.WriteText(text);
            WriteInPieces(text, Cuts(input, text.size()),
                          [&](std::string_view piece) { pieces.console.WriteText(piece); });
            RequireShown(whole);
            RequireShown(pieces);
            break;
        }
        case Operation::WriteLine: {
            const std::string text = input.ConsumeRandomLengthString(255);
            whole.console.WriteLine(text);
            // Here the other side gets the text and then CR LF through WriteText, which checks
            // that WriteLine equals these two writes.
            pieces.console.WriteText(text);
            pieces.console.WriteText("\r\n");
            Require(whole.console.Cursor().column == 1, "WriteLine ends in column 1");
            RequireShown(whole);
            break;
        }
        case Operation::WriteStream: {
            const std::string bytes = input.ConsumeRandomLengthString(255);
            whole.stream.Write(bytes);
            // A cut may fall inside an escape sequence, so the stream has to keep a half-read
            // sequence from one Write to the next.
            WriteInPieces(bytes, Cuts(input, bytes.size()),
                          [&](std::string_view piece) { pieces.stream.Write(piece); });
            // Without a terminal the bytes go to the redirected output, which is compared after
            // Close instead.
            if (terminal) {
                RequireShown(whole);
                RequireShown(pieces);
            }
            break;
        }
        case Operation::ReopenStream:
            whole.stream.Close();
            pieces.stream.Close();
            // Compared only after both streams are closed, so bytes held back until then are
            // included.
            Require(whole.backend.stdOut == pieces.backend.stdOut, "redirected bytes independent of the cuts");
            whole.stream.Open();
            pieces.stream.Open();
            break;
        case Operation::PaintAttr: {
            const auto row = input.ConsumeIntegral<std::uint8_t>();
            const auto column = input.ConsumeIntegral<std::uint8_t>();
            const auto attribute = input.ConsumeIntegral<std::uint8_t>();
            const auto count = input.ConsumeIntegral<std::uint8_t>();
            const auto vertical = input.ConsumeIntegral<std::uint8_t>();
            const CursorPosition before = whole.console.Cursor();
            // PaintAttr takes the row before the column, the reverse of GotoXY. Positions off the
            // screen and runs past its edge are tried too.
            PaintAttr(whole.console, row, column, attribute, count, vertical);
            PaintAttr(pieces.console, row, column, attribute, count, vertical);
            Require(whole.console.Cursor() == before, "PaintAttr leaves the cursor");
            break;
        }
        case Operation::ClearScreen:
            whole.console.ClearScreen();
            pieces.console.ClearScreen();
            break;
        }
        // Comparing after every operation makes a failure point to the first one at which the two
        // sides part.
        Compare(whole, pieces);
    }
    // Closes both streams once more, so that output written since the last reopening is compared
    // as well.
    whole.stream.Close();
    pieces.stream.Close();
    Require(whole.backend.stdOut == pieces.backend.stdOut, "redirected bytes independent of the cuts");
    return 0;
}
