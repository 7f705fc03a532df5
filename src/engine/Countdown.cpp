/*
 * Plain integer arithmetic for the countdown and the rotation, with out-of-range input mapped to a
 * defined result.
 */
#include "engine/Countdown.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace engine {

long long intervalSeconds(int hours, int minutes, int seconds) {
    // The LL factors make the sum 64 bits wide before it is capped; large hours would overflow an
    // int.
    const long long total = hours * 3600LL + minutes * 60LL + seconds;
    return std::min<long long>(total, INT_MAX);
}

std::string remainingText(int seconds) {
    if (seconds <= 0) return "00:00:00";
    // 3725 seconds give 01:02:05; 360000 seconds are 100 hours and give 00:00:00.
    const int hours = seconds / 3600 % 100;
    const int minutes = seconds % 3600 / 60;
    char text[9];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds % 60);
    return text;
}

int nextInRotation(int current, int count) {
    if (current < 0 || current + 1 >= count) return 0;
    return current + 1;
}

int previousInRotation(int current, int count) {
    if (count <= 0) return 0;
    // In a list of 3, both 0 and 5 lead to 2.
    if (current <= 0 || current >= count) return count - 1;
    return current - 1;
}

}  // namespace engine
