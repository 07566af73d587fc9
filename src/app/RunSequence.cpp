#include "app/RunSequence.h"

#include "app/Shell.h"
#include "console/Console.h"
#include "console/PaletteFader.h"
#include "console/ProgramEnd.h"

namespace wurp {

void RunSequence(Console& console, PaletteFader& fader)
{
    (void)fader;
    console.ClearScreen();
    console.SetTextColor(7);
    console.SetTextBackground(0);
    ExitProgram(0);
}

int RunProgram(ConsoleBackend& backend)
{
    ProgramEnd end;
    try {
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
