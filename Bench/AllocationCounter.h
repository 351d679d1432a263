#pragma once
// AllocationCounter: counts every heap allocation of the benchmark binary, through a replaced
// global operator new/delete that lives only in this binary (AllocationCounter.cpp).
//
// Counting is always on and costs one relaxed atomic increment per allocation. For finding
// where allocations come from, a capture records the call stack of each allocation made
// while it is on (distinct stacks, with how often each occurred) into a fixed table, so that
// recording never allocates itself; Report() symbolizes the stacks afterwards with
// llvm-symbolizer (or addr2line) on the running executable.
//
// Not for the game or the tests: replacing operator new is a whole-program decision.

#include <cstddef>
#include <cstdint>
#include <string>

namespace OrvantaBench {

class AllocationCounter {
public:
    // Allocations (operator new of every form) since the program started, on any thread.
    static uint64_t Count();
    static uint64_t Bytes();

    // Records the stack of every allocation from now until StopCapture (any earlier capture is
    // dropped). Stacks beyond the table's size are counted as "unrecorded".
    static void StartCapture();
    static void StopCapture();
    // The captured stacks, most frequent first, at most `maxStacks`, each with up to
    // `maxFrames` symbolized frames (the allocator's own frames left out).
    static std::string Report(int maxStacks = 12, int maxFrames = 14);
    static uint64_t CapturedAllocations();
};

}  // namespace OrvantaBench
