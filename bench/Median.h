// The middle of a bench's measured rounds: one slow round (a page fault, another process) moves it
// less than it moves the mean.
#pragma once

#include <algorithm>
#include <vector>

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
