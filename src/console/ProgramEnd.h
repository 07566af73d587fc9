#pragma once

#include <cstdint>
#include <string>

namespace wurp {

// Thrown to end the program from any depth; the program's entry catches it,
// hands the platform back and ends the process with `status`.
struct ProgramEnd {
    std::uint8_t status = 0;
    // The runtime-error report line, or empty.
    std::string report;
};

} // namespace wurp
