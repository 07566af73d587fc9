/*
 * Provides the shared banner and the ways out of the program, both of which end in ExitProgram.
 */
#include "app/Shell.h"

#include "console/CodeLocation.h"
#include "console/Console.h"
#include "console/ProgramEnd.h"

namespace wurp {

namespace {
constexpr std::uint16_t ShellSegment = 0x0000;
} // namespace

void ShowBanner(Console& console)
{
    console.SetTextColor(9);
    console.WriteLine("                         WURP Application Generator");
    console.CheckIo({ShellSegment, 0x0041});
    console.SetTextColor(7);
    console.WriteLine("                       Programmed by : Quenbar [WURP].");
    console.CheckIo({ShellSegment, 0x0067});
}

void AbortProgram(Console& console)
{
    console.ClearScreen();
    console.SetTextColor(7);
    console.WriteLine("Thanks for aborting the program.");
    console.CheckIo({ShellSegment, 0x00A2});
    console.WriteLine("Have a nice WURP'ing day.");
    console.CheckIo({ShellSegment, 0x00C8});
    console.WriteLine();
    console.CheckIo({ShellSegment, 0x00E1});
    ExitProgram(0);
}

void ExitProgram(std::uint8_t status)
{
    // Throwing unwinds the stack, so destructors run on the way to the handler in RunProgram. A
    // catch-all in between that does not rethrow would keep the program running.
    throw ProgramEnd{status, {}};
}

} // namespace wurp
