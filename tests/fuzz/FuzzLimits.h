#pragma once
// Limits for fuzzing: small enough that a hostile header cannot make one run slow or huge,
// large enough for every seed.

#include "imaging/Limits.h"

inline imaging::Limits fuzzLimits() {
    imaging::Limits limits;
    limits.maxPixels = 1'000'000;
    limits.maxLibraryAlloc = 256u << 20;
    limits.maxTurnedBytes = 256u << 20;
    limits.maxJpegScans = 100;
    return limits;
}
