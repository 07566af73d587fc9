/*
 * Draws the last screen from top to bottom: the shared banner, a heading in colour 9 and the
 * contact lines in colour 7. The short overload only fills in the built-in contact details and
 * passes on to the other. A break request noticed after any line leaves by exception, so the rest
 * of the screen is then not drawn.
 */
#include "app/ClosingScreen.h"

#include <string>

#include "app/BoardSettings.h"
#include "app/Shell.h"
#include "console/CodeLocation.h"
#include "console/Console.h"

namespace wurp {

namespace {
// Shell.cpp reports under the same segment, so the offsets here must also differ from the ones
// there for a printed location to point to one call.
constexpr std::uint16_t ClosingSegment = 0x0000;

std::string Labelled(std::string_view label, std::string_view value)
{
    std::string line(label);
    line.append(value);
    return line;
}
} // namespace

void ShowClosingScreen(Console& console)
{
    ShowClosingScreen(console, BoardContact{BoardDialNumber, BoardSystemPassword, BoardNewUserPassword});
}

void ShowClosingScreen(Console& console, const BoardContact& board)
{
    console.ClearScreen();
    ShowBanner(console);
    console.WriteLine();
    console.CheckIo({ClosingSegment, 0x0100});
    console.WriteLine();
    console.CheckIo({ClosingSegment, 0x0109});
    // ShowBanner ends in colour 7, so the heading colour has to be set again.
    console.SetTextColor(9);
    console.WriteLine("Send all applications for WURP to :");
    console.CheckIo({ClosingSegment, 0x0134});
    console.WriteLine();
    console.CheckIo({ClosingSegment, 0x013D});
    console.SetTextColor(7);
    console.WriteLine("Gloam Pit");
    console.CheckIo({ClosingSegment, 0x0162});
    console.WriteLine(board.dialNumber);
    console.CheckIo({ClosingSegment, 0x0178});
    console.WriteLine("14.4k / 24 Hours");
    console.CheckIo({ClosingSegment, 0x019F});
    console.WriteLine(Labelled("System Password : ", board.systemPassword));
    console.CheckIo({ClosingSegment, 0x01D1});
    console.WriteLine(Labelled("NUP : ", board.newUserPassword));
    console.CheckIo({ClosingSegment, 0x0203});
    console.WriteLine("WURP WHQ");
    console.CheckIo({ClosingSegment, 0x0220});
    console.WriteLine();
    console.CheckIo({ClosingSegment, 0x0229});
    console.WriteLine("Include application & artwork in a .ZIP file if you would like.");
    console.CheckIo({ClosingSegment, 0x0274});
    console.WriteLine();
    console.CheckIo({ClosingSegment, 0x027D});
}

} // namespace wurp
