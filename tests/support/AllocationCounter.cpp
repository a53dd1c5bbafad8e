/*
 * Replaces every global operator new and delete form so that allocations made while the Armed flag
 * is set are tallied into three counters: the number of calls, the total bytes requested and the
 * largest single request. Every new form goes through CountedAlloc, which counts first and then
 * takes memory from malloc or aligned_alloc, and every delete form hands the pointer to free, so
 * both sides use the C heap. The counters are function-local statics behind accessors, so they
 * exist whenever operator new first runs, even during static initialization. A test sets Armed,
 * runs the code, clears Armed and then reads the counters.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace allocation_counter {
std::atomic<bool>& Armed() {
    static std::atomic<bool> armed{false};
    return armed;
}
std::atomic<long>& Count() {
    static std::atomic<long> count{0};
    return count;
}
std::atomic<std::size_t>& Largest() {
    static std::atomic<std::size_t> largest{0};
    return largest;
}
std::atomic<std::size_t>& Bytes() {
    static std::atomic<std::size_t> bytes{0};
    return bytes;
}
} // namespace allocation_counter

namespace {

// An alignment of 0 asks for the default alignment through malloc.
void* CountedAlloc(std::size_t size, std::size_t alignment) {
    using namespace allocation_counter;
    if (Armed().load(std::memory_order_relaxed)) {
        Count().fetch_add(1, std::memory_order_relaxed);
        Bytes().fetch_add(size, std::memory_order_relaxed);
        std::size_t seen = Largest().load(std::memory_order_relaxed);
        // On failure, compare_exchange_weak reloads seen, so the loop ends once the stored maximum
        // is at least size. For example, with seen at 64 and size 100, a thread that stored 200 in
        // between turns seen into 200 and stops the loop.
        while (size > seen && !Largest().compare_exchange_weak(seen, size))
            ;
    }
    // The request is counted with its real size of 0 bytes, then raised to 1 so malloc is never
    // asked for zero bytes, which could return null and throw.
    if (size == 0)
        size = 1;
    // aligned_alloc needs a size that is a multiple of the alignment. A request of 100 bytes at
    // alignment 64 becomes (100 + 63) / 64 * 64 = 128.
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(std::size_t size) {
    return CountedAlloc(size, 0);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size, 0);
}
void* operator new(std::size_t size, std::align_val_t al) {
    return CountedAlloc(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al) {
    return CountedAlloc(size, static_cast<std::size_t>(al));
}
// The non-throwing forms too, so that everything this program frees came from the counter.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // CountedAlloc reports failure only by throwing, so the nothrow forms turn that into a null
    // return.
    try {
        return CountedAlloc(size, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
// GCC pairs the inlined free() with the builtin operator new and warns; the pair is ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
    // free ignores null, so deleting a null pointer does nothing.
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
