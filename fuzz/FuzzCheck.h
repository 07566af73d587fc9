#pragma once

#include <cstdio>
#include <cstdlib>

namespace wurp::testing {

// A broken property is a crash to the fuzzer: it keeps the input that did it.
inline void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

} // namespace wurp::testing
