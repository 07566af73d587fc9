#pragma once

namespace wurp {

class Console;
class ConsoleBackend;
class PaletteFader;

// The fixed order of stages from the first clear to the end; never returns.
[[noreturn]] void RunSequence(Console& console, PaletteFader& fader);

// The program on a backend: start-up, the run sequence and the end, which
// hands the backend back. Returns the exit status.
int RunProgram(ConsoleBackend& backend);

} // namespace wurp
