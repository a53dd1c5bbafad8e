/*
 * Replaces the C allocator's malloc, calloc and realloc with versions that forward to glibc's
 * __libc_* entry points and add one to a counter while the counter is armed. free only forwards
 * and is never counted, so the count measures acquisitions alone. Armed and Count are
 * function-local statics, so they exist on first use even when an allocation happens before other
 * statics are built.
 */
#include "MallocCounter.h"

#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
}

namespace malloc_counter {
// The flag is a function-local static so that it is already constructed on the first call,
// whenever an allocation triggers it.
std::atomic<bool>& Armed() {
    static std::atomic<bool> armed{false};
    return armed;
}
std::atomic<long>& Count() {
    static std::atomic<long> count{0};
    return count;
}
} // namespace malloc_counter

namespace {
// Relaxed ordering is enough here: the test only needs the total once it has disarmed the counter.
void Counted() {
    if (malloc_counter::Armed().load(std::memory_order_relaxed))
        malloc_counter::Count().fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* malloc(std::size_t size) {
    Counted();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Counted();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    Counted();
    return __libc_realloc(p, size);
}
// Frees are not counted; the count covers only malloc, calloc and realloc calls.
void free(void* p) {
    __libc_free(p);
}
}
