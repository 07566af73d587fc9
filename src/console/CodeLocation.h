#pragma once

#include <cstdint>

namespace wurp {

// The place that requested an I/O operation, printed by the runtime-error
// report as SSSS:OOOO. Each module has its own segment and numbers its
// call sites, so a given failure always prints the same location.
struct CodeLocation {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

} // namespace wurp
