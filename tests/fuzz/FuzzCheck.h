#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the run when a rule does not hold, so that libFuzzer keeps the input
// that broke it as a crash file.
inline void fuzzCheck(bool holds, const char* rule)
{
    if (holds)
        return;
    std::fprintf(stderr, "rule broken: %s\n", rule);
    std::abort();
}
