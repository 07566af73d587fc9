/*
 * Runs the stages in turn and funnels every ProgramEnd, thrown from whatever depth, into one
 * closing call on the backend.
 */
#include "app/RunSequence.h"

#include "app/ClosingScreen.h"
#include "app/Shell.h"
#include "console/Console.h"
#include "console/Intro.h"
#include "console/PaletteFader.h"
#include "console/ProgramEnd.h"
#include "menu/KindMenu.h"

namespace wurp {

void RunSequence(Console& console, PaletteFader& fader)
{
    console.ClearScreen();
    ShowIntro(console, fader);
    console.SetTextColor(7);
    console.SetTextBackground(0);
    RunKindMenu(console);
    ShowClosingScreen(console);
    ExitProgram(0);
}

int RunProgram(ConsoleBackend& backend)
{
    ProgramEnd end;
    try {
        // Console and fader live inside the try block, so both are destroyed before the backend is
        // told to end.
        Console console(backend);
        PaletteFader fader(console);
        fader.CapturePalette();
        RunSequence(console, fader);
    } catch (const ProgramEnd& ended) {
        end = ended;
    }
    backend.End(end.status, end.report);
    return end.status;
}

} // namespace wurp
