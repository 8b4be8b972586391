#pragma once

#include <chrono>
#include <thread>

// The sanitizer build runs several times slower and keeps freed memory aside for a while: bounds on
// time and memory are that much looser there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kSanitizerSlowdown = 8;
inline constexpr int kSanitizerMemoryGrowth = 2;
#else
inline constexpr int kSanitizerSlowdown = 1;
inline constexpr int kSanitizerMemoryGrowth = 1;
#endif

// The suite runs its tests side by side on cores the machine shares: there even processor time
// stretches, up to four-fold for work that streams through tens of MB (seen with the whole suite
// running beside it). Time bounds meant for an idle machine allow that much.
inline constexpr int kBusyMachineSlowdown = 4;

// How long a test waits for a state that an idle machine reaches within moments (a window shown, the
// effect of a key, a process started): the bound is there only against a hang, and a loaded machine
// stays well within it.
inline constexpr int kStateWaitMs = 10000 * kBusyMachineSlowdown * kSanitizerSlowdown;

// Waits until `reached` holds, looking every 10 ms, at most kStateWaitMs; whether it holds at the end.
template <typename Reached>
bool waitUntil(Reached reached) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStateWaitMs);
    while (!reached() && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return reached();
}
