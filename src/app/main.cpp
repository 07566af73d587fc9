/*
 * Opens the terminal, runs the program on it and returns its status, or 1 if opening fails or an
 * unexpected exception arrives.
 */
#include <cstdio>
#include <exception>

#include "app/RunSequence.h"
#include "console/platform/TerminalBackend.h"

// Arguments are ignored: the program takes none.
int main()
{
    constexpr const char* programName = "wurpgen";
    wurp::TerminalOpening opening = wurp::OpenTerminal(programName);
    if (!opening.backend) {
        std::fprintf(stderr, "%s\n", opening.error.c_str());
        return 1;
    }
    try {
        return wurp::RunProgram(*opening.backend);
    } catch (const std::exception& failure) {
        // The backend is destroyed first, so the message is printed after its cleanup has run.
        opening.backend.reset();
        std::fprintf(stderr, "%s: internal error: %s\n", programName, failure.what());
    } catch (...) {
        opening.backend.reset();
        std::fprintf(stderr, "%s: internal error\n", programName);
    }
    return 1;
}
