/*
 * Replaces the global operator new and delete so that each allocation made through them is
 * counted, and on request the call stacks behind them are recorded. Every form of new passes
 * through Counted, which adds to two atomics and, while capturing is on, calls Capture to file the
 * stack in a fixed table. StartCapture empties that table, StopCapture leaves it in place, and
 * Report turns it into text with the help of an external symbolizer. Direct calls to malloc are
 * not counted.
 */
#include "Bench/AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Constant-initialised, so an operator new that runs during another file's static initialisation
// finds them ready. They only grow: freeing memory subtracts nothing.
std::atomic<uint64_t> g_count{0};
std::atomic<uint64_t> g_bytes{0};

// --- stack capture -------------------------------------------------------------------
// A fixed open-addressing table, so that recording a stack never allocates.
constexpr int MaxDepth = 40;
// The number of different stacks that fit, not of allocations: repeats of a stack share one slot.
constexpr size_t TableSize = 1024;

struct CapturedStack {
    // Zero marks a free slot, which is why HashFrames never returns it.
    uint64_t hash = 0;
    uint64_t count = 0;
    int depth = 0;
    void* frames[MaxDepth] = {};
};

CapturedStack g_table[TableSize];
std::atomic<bool> g_capturing{false};
// A spin lock that guards the table and its two counters while they are filled or cleared. Code
// holding it must not allocate, because with capturing on Capture would spin on the lock its own
// thread holds.
std::atomic_flag g_tableLock = ATOMIC_FLAG_INIT;
uint64_t g_captured = 0;
uint64_t g_unrecorded = 0;
// Stops recursion: if taking a backtrace itself came through operator new, the nested call would
// be counted but not captured.
thread_local bool t_inCapture = false;

uint64_t HashFrames(void* const* frames, int depth) {
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i) {
        // Multiplying after each xor makes the order of the frames count, so the same functions
        // called in another order hash differently.
        h ^= reinterpret_cast<uintptr_t>(frames[i]);
        h *= 1099511628211ull;
    }
    return h == 0 ? 1 : h;
}

void Capture() {
    if (t_inCapture) return;
    t_inCapture = true;
    void* frames[MaxDepth];
    // Stacks deeper than MaxDepth are cut at their outer end, so two that differ only beyond 40
    // frames are filed as one.
    const int depth = backtrace(frames, MaxDepth);
    const uint64_t hash = HashFrames(frames, depth);
    while (g_tableLock.test_and_set(std::memory_order_acquire)) {
    }
    ++g_captured;
    bool stored = false;
    for (size_t probe = 0; probe < TableSize; ++probe) {
        // Linear probing with wrap-around: a hash of 5119 starts at slot 1023 and goes on to slot
        // 0. Single slots are never emptied, so the first free one proves that the stack is not in
        // the table yet.
        CapturedStack& slot = g_table[(hash + probe) % TableSize];
        // The frames are compared too, so two stacks with equal hashes keep separate counts.
        if (slot.hash == hash && slot.depth == depth && std::equal(frames, frames + depth, slot.frames)) {
            ++slot.count;
            stored = true;
            break;
        }
        if (slot.hash == 0) {
            slot.hash = hash;
            slot.depth = depth;
            slot.count = 1;
            std::copy(frames, frames + depth, slot.frames);
            stored = true;
            break;
        }
    }
    // All slots hold other stacks. The allocation still counts in g_captured, and Report states
    // how many were left out.
    if (!stored) ++g_unrecorded;
    g_tableLock.clear(std::memory_order_release);
    t_inCapture = false;
}

// Runs before the memory is requested, so a failed allocation is counted too. The size is the one
// asked for, without the allocator's overhead. Relaxed order is enough because each counter stands
// alone.
void Counted(std::size_t size) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    if (g_capturing.load(std::memory_order_relaxed)) Capture();
}

void* Allocate(std::size_t size) {
    Counted(size);
    // malloc(0) may return null, which would look like a failure here, so at least one byte is
    // requested.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    return p;
}

void* AllocateNoThrow(std::size_t size) noexcept {
    Counted(size);
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    Counted(size);
    void* p = nullptr;
    // posix_memalign demands an alignment that is at least the size of a pointer: where that is 8,
    // a request for 4 is raised to 8.
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    if (posix_memalign(&p, align, size == 0 ? 1 : size) != 0) return nullptr;
    return p;
}

// Runs a symbolizer over "module offset" queries and returns its answer, one block per query.
std::vector<std::vector<std::string>> Symbolize(const std::vector<std::pair<std::string, uintptr_t>>& queries) {
    // One block per query from the start, so each early return below still gives Report a list it
    // can index, just with empty blocks.
    std::vector<std::vector<std::string>> blocks(queries.size());
    // A writable array, because mkstemp replaces the X characters in place with the name it chose.
    char queryPath[] = "/tmp/orvanta-alloc-queries-XXXXXX";
    const int fd = mkstemp(queryPath);
    if (fd < 0) return blocks;
    std::string text;
    for (const auto& [module, offset] : queries) {
        char line[64];
        std::snprintf(line, sizeof line, " 0x%zx\n", static_cast<size_t>(offset));
        // Quoted so that a module path containing spaces stays one argument of the query.
        text += "\"" + module + "\"" + line;
    }
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        close(fd);
        unlink(queryPath);
        return blocks;
    }
    close(fd);
    // A popen pipe runs in one direction only, so the queries go in through the file and the
    // answers come back through the pipe. If the tool is absent, its error text is discarded and
    // the blocks stay empty.
    const std::string command = std::string("llvm-symbolizer --demangle --inlining < ") + queryPath + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe) {
        size_t index = 0;
        char buffer[4096];
        while (index < blocks.size() && std::fgets(buffer, sizeof buffer, pipe)) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            // An empty line closes the answer to one query, so the index moves on; this keeps
            // answers and queries in step.
            if (line.empty()) {
                ++index;
                continue;
            }
            blocks[index].push_back(line);
        }
        pclose(pipe);
    }
    unlink(queryPath);
    return blocks;
}

bool IsAllocatorFrame(const std::string& function) {
    // Matches by text: the Allocate pattern also covers AllocateNoThrow and AllocateAligned.
    // Renaming the helpers above means changing these strings.
    return function.rfind("operator new", 0) == 0 ||
           function.find("(anonymous namespace)::Allocate") != std::string::npos ||
           function.find("(anonymous namespace)::Capture") != std::string::npos ||
           function.find("(anonymous namespace)::Counted") != std::string::npos;
}

// The standard library's own frames (containers, strings, paths, smart pointers).
bool IsLibraryFrame(const std::string& function) {
    for (const char* prefix : {"std::", "void std::", "__gnu_cxx::", "??", "operator delete"})
        if (function.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

namespace OrvantaBench {

uint64_t AllocationCounter::Count() { return g_count.load(std::memory_order_relaxed); }
uint64_t AllocationCounter::Bytes() { return g_bytes.load(std::memory_order_relaxed); }

void AllocationCounter::StartCapture() {
    // The first backtrace loads the unwinder (with malloc, not operator new); do it outside the capture.
    void* warm[4];
    backtrace(warm, 4);
    while (g_tableLock.test_and_set(std::memory_order_acquire)) {
    }
    for (CapturedStack& slot : g_table) slot = CapturedStack{};
    g_captured = 0;
    g_unrecorded = 0;
    g_tableLock.clear(std::memory_order_release);
    // Switched on last, once the table and counters are cleared.
    g_capturing.store(true);
}

void AllocationCounter::StopCapture() { g_capturing.store(false); }

uint64_t AllocationCounter::CapturedAllocations() { return g_captured; }

std::string AllocationCounter::Report(int maxStacks, int maxFrames) {
    // Report's own strings and vectors go through operator new, so capturing is paused to keep
    // them out of the table being read. They still raise Count and Bytes. The former state is
    // restored at the end.
    const bool wasCapturing = g_capturing.exchange(false);
    std::vector<const CapturedStack*> stacks;
    for (const CapturedStack& slot : g_table)
        if (slot.hash != 0) stacks.push_back(&slot);
    std::sort(stacks.begin(), stacks.end(),
              [](const CapturedStack* a, const CapturedStack* b) { return a->count > b->count; });
    if (static_cast<int>(stacks.size()) > maxStacks) stacks.resize(static_cast<size_t>(maxStacks));

    // One query per frame; a return address is looked up one byte back, inside the call.
    std::vector<std::pair<std::string, uintptr_t>> queries;
    for (const CapturedStack* stack : stacks) {
        for (int i = 0; i < stack->depth; ++i) {
            Dl_info info{};
            const auto address = reinterpret_cast<uintptr_t>(stack->frames[i]) - (i > 0 ? 1 : 0);
            // The symbolizer works on the module's file, so the load address is subtracted. An
            // address in no known module still gets a query, since the loop below needs exactly
            // one per frame.
            if (dladdr(reinterpret_cast<void*>(address), &info) && info.dli_fname)
                queries.emplace_back(info.dli_fname, address - reinterpret_cast<uintptr_t>(info.dli_fbase));
            else
                queries.emplace_back("?", address);
        }
    }
    const auto blocks = Symbolize(queries);

    // Each stack's frames as "function  [file:line]", allocator and standard-library frames at
    // the top left out, so the first frame shown is the code that asked for the memory.
    struct Shown {
        uint64_t count;
        std::vector<std::string> frames;
    };
    std::vector<Shown> shownStacks;
    // Walks the queries in the order they were built. It advances in the frame loop's header, so
    // the break at maxFrames, which leaves only the loop over lines, cannot put it out of step.
    size_t query = 0;
    for (const CapturedStack* stack : stacks) {
        Shown shown{stack->count, {}};
        bool pastLibrary = false;
        for (int i = 0; i < stack->depth; ++i, ++query) {
            const auto& lines = blocks[query];
            // Pairs of (function, file:line:column), the innermost inlined call first.
            for (size_t l = 0; l + 1 < lines.size(); l += 2) {
                // Skipping ends for good at the first frame that is neither allocator nor library;
                // library frames further out are then shown.
                if (!pastLibrary) {
                    if (i == 0 || IsAllocatorFrame(lines[l]) || IsLibraryFrame(lines[l])) continue;
                    pastLibrary = true;
                }
                if (static_cast<int>(shown.frames.size()) >= maxFrames) break;
                std::string where = lines[l + 1];
                // Shortens paths to the part after the last such directory:
                // "/work/main/App/main.cpp:5:1" becomes "App/main.cpp:5:1". The 11 below is the
                // length of the searched text and must change with it.
                if (const auto root = where.rfind("/work/main/"); root != std::string::npos)
                    where = where.substr(root + 11);
                shown.frames.push_back(lines[l].substr(0, 140) + "  [" + where + "]");
            }
        }
        shownStacks.push_back(std::move(shown));
    }

    std::string out;
    char header[200];
    std::snprintf(header, sizeof header, "%llu allocations captured (%llu in stacks beyond the table)\n",
                  static_cast<unsigned long long>(g_captured), static_cast<unsigned long long>(g_unrecorded));
    out += header;
    // By origin: the first frame of our own code in each stack.
    std::vector<std::pair<std::string, uint64_t>> origins;
    for (const Shown& shown : shownStacks) {
        // The text includes file and line, so two allocating lines of one function form two
        // origins. A stack with no frame left to show is gathered under "?".
        const std::string origin = shown.frames.empty() ? std::string("?") : shown.frames.front();
        auto it = std::find_if(origins.begin(), origins.end(), [&](const auto& o) { return o.first == origin; });
        if (it == origins.end())
            origins.emplace_back(origin, shown.count);
        else
            it->second += shown.count;
    }
    std::sort(origins.begin(), origins.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    out += "by origin (of the stacks shown):\n";
    for (const auto& [origin, count] : origins) {
        std::snprintf(header, sizeof header, "  %8llu  ", static_cast<unsigned long long>(count));
        out += header + origin + "\n";
    }
    for (const Shown& shown : shownStacks) {
        std::snprintf(header, sizeof header, "--- %llu x\n", static_cast<unsigned long long>(shown.count));
        out += header;
        for (const std::string& frame : shown.frames) out += "    " + frame + "\n";
    }
    if (wasCapturing) g_capturing.store(true);
    return out;
}

}  // namespace OrvantaBench

// --- the replaced global allocation functions --------------------------------------
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
// AllocateAligned reports failure as null, so the throwing forms turn that into bad_alloc while
// the nothrow forms pass it on.
void* operator new(std::size_t size, std::align_val_t alignment) {
    void* p = AllocateAligned(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    void* p = AllocateAligned(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

// Memory from malloc and from posix_memalign is both released with free, so the sized and aligned
// forms can ignore their extra arguments. Changing how one form of new gets its memory would break
// this.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
