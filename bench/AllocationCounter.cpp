/*
 * Replaces the global operator new and delete of the program it is linked into, so that heap
 * allocations can be counted. Each form of new goes through Allocate, which adds to the calling
 * thread's slot and then takes the memory from the C heap; each form of delete just frees.
 * Allocations sums the slots. The totals only grow, as freeing subtracts nothing, so the cost of a
 * piece of code is the difference between a reading before it and one after.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Counters in slots of their own cache line, one slot per thread (threads beyond the slots
// share them): one counter for every thread would make each allocation of a many-threaded
// benchmark wait on that line, and so slow down the code measured.
struct alignas(64) Slot {
    // Atomic because threads beyond the slots share one, and because Allocations reads while
    // others may be adding.
    std::atomic<uint64_t> count{0};
    std::atomic<uint64_t> bytes{0};
};
constexpr size_t SlotCount = 64;
// Constant-initialised, so the counters are ready even for allocations made while other globals
// are being constructed.
Slot slots[SlotCount];
std::atomic<size_t> nextSlot{0};

Slot& ThreadSlot() {
    // Runs once per thread, at its first allocation, and allocates nothing itself, so it cannot
    // recurse into operator new. Numbers are not given back when a thread ends: the 65th thread to
    // allocate gets 64 % 64 = 0 and shares the first slot.
    thread_local Slot* slot = &slots[nextSlot.fetch_add(1, std::memory_order_relaxed) % SlotCount];
    return *slot;
}

// Counts the request before trying it, so a failed attempt is tallied too, with the size asked for
// and not the rounded one. Returns null on failure.
void* Allocate(std::size_t size, std::size_t alignment) {
    Slot& slot = ThreadSlot();
    slot.count.fetch_add(1, std::memory_order_relaxed);
    slot.bytes.fetch_add(size, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, while operator new must give a
    // real pointer even for size zero.
    if (size == 0) size = 1;
    void* p = nullptr;
    // malloc already meets alignments up to this one. Beyond it the size is rounded up: 100 bytes
    // aligned to 64 become 163 / 64 * 64 = 128.
    if (alignment <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else {
        // aligned_alloc wants a size that is a multiple of the alignment.
        p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    return p;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* p = Allocate(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

namespace groovlin::bench {

// The loads are relaxed and taken one by one, so the sum is exact only when no other thread is
// allocating meanwhile.
AllocationTally Allocations() {
    AllocationTally tally;
    for (const Slot& slot : slots) {
        tally.count += slot.count.load(std::memory_order_relaxed);
        tally.bytes += slot.bytes.load(std::memory_order_relaxed);
    }
    return tally;
}

} // namespace groovlin::bench

void* operator new(std::size_t size) { return AllocateOrThrow(size, alignof(std::max_align_t)); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, alignof(std::max_align_t)); }
// The nothrow forms call Allocate directly and hand its null to the caller; an exception leaving a
// noexcept function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, alignof(std::max_align_t)); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t al) { return AllocateOrThrow(size, static_cast<std::size_t>(al)); }
void* operator new[](std::size_t size, std::align_val_t al) { return AllocateOrThrow(size, static_cast<std::size_t>(al)); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(al));
}

// free takes back memory from both malloc and aligned_alloc, so the forms below can ignore the
// size and alignment they are given.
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
