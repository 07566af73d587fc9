/*
 * Catches ProgramEnd and returns a copy; any other exception passes through.
 */
#include "support/Ends.h"

namespace wurp::testing {

std::optional<ProgramEnd> Ends(const std::function<void()>& body)
{
    try {
        body();
    } catch (const ProgramEnd& end) {
        return end;
    }
    return std::nullopt;
}

} // namespace wurp::testing
