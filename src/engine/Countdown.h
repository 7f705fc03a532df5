#pragma once
// The countdown's arithmetic: the length of an interval from its three fields, the
// remaining time as the window shows it, and the next or previous place of the rotation.

#include <string>

namespace engine {

/// Hours, minutes and seconds as seconds, without overflow: a field read from a
/// hand-edited settings file may hold any value. Never above INT_MAX.
long long intervalSeconds(int hours, int minutes, int seconds);

/// "HH:MM:SS", two digits each. The hours wrap at 100 (99:99:99 leaves 100 hours and
/// shows "00"), as the field has room for two digits only. Negative parts never
/// reach the display: a non-positive time shows "00:00:00".
std::string remainingText(int seconds);

/// The entry after `current` in a list of `count`, back to the first after the last
/// (or when `current` lies outside the list); 0 for an empty list.
int nextInRotation(int current, int count);

/// The entry before `current` in a list of `count`, back to the last before the first
/// (or when `current` lies outside the list); 0 for an empty list.
int previousInRotation(int current, int count);

}  // namespace engine
