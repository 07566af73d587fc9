#pragma once

#include <functional>
#include <optional>

#include "console/ProgramEnd.h"

namespace wurp::testing {

// Runs `body` and returns how the program ended, or nothing if it returned.
std::optional<ProgramEnd> Ends(const std::function<void()>& body);

} // namespace wurp::testing
