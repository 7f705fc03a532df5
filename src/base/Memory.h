#pragma once
// How the process holds memory between pictures.

namespace base {

/// Has every large buffer (a decoded picture, a frame a codec returns, a scaled screen) taken from
/// the system on its own and given back the moment it is freed. Left to itself, glibc raises the size
/// it does this for after the first such buffer is freed, so a codec's many frees of tens of
/// megabytes stay in the heap: a HEIF photograph then peaks a third higher, and a program that waits
/// in the tray keeps the last change's memory for good. Call at the start of main.
void returnLargeBuffersToTheSystem();

}  // namespace base
