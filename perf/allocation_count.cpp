/*
 * Replaces the C and C++ allocation functions with versions that count a call and pass it on to
 * glibc's own allocator. Every allocating entry point reaches note(), which adds one while the
 * shared flag is up; the freeing ones only forward. start() and stop() raise and lower that flag
 * around the code being measured.
 */
#include "allocation_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// The C library's own allocator, which the replacements below hand over to.
extern "C" {
// Calling malloc from its own replacement would recurse without end, so these glibc entry points
// are used instead.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void  __libc_free(void* pointer);
}

namespace {

// Both are initialised at compile time, so allocations made before main find them ready.
std::atomic<bool>     counting{false};
std::atomic<uint64_t> counted{0};

// Must not allocate, or it would call itself through malloc.
void note()
{
    // Relaxed order is enough: the addition is atomic, and no other data is published through the
    // counter.
    if (counting.load(std::memory_order_relaxed)) counted.fetch_add(1, std::memory_order_relaxed);
}

void* allocate(size_t size)
{
    note();
    // A request for 0 bytes becomes 1, since operator new may return null only in its nothrow
    // forms.
    return __libc_malloc(size ? size : 1);
}

void* allocateAligned(size_t alignment, size_t size)
{
    note();
    return __libc_memalign(alignment, size ? size : 1);
}

} // namespace

namespace perf::allocations {

void start()
{
    // Zeroed before the flag goes up, so no allocation of the new stretch is wiped out.
    counted.store(0);
    counting.store(true);
}

uint64_t stop()
{
    counting.store(false);
    return counted.load();
}

} // namespace perf::allocations

extern "C" {
void* malloc(size_t size) noexcept { return allocate(size); }
void* calloc(size_t count, size_t size) noexcept
{
    note();
    // Zeroing and the overflow check of count * size are left to glibc.
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) noexcept
{
    // Counts every call, even one that resizes the block in place.
    note();
    return __libc_realloc(pointer, size);
}
void* memalign(size_t alignment, size_t size) noexcept { return allocateAligned(alignment, size); }
void* aligned_alloc(size_t alignment, size_t size) noexcept { return allocateAligned(alignment, size); }
int posix_memalign(void** pointer, size_t alignment, size_t size) noexcept
{
    void* p = allocateAligned(alignment, size);
    // Failure is reported by return value, and *pointer is left untouched.
    if (!p) return ENOMEM;
    *pointer = p;
    return 0;
}
void free(void* pointer) noexcept { __libc_free(pointer); }
}

void* operator new(size_t size)
{
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
// Forwards to the single form, which does the counting, so an array counts once.
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(size_t size, std::align_val_t alignment)
{
    if (void* p = allocateAligned(static_cast<size_t>(alignment), size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
// glibc's free needs neither size nor alignment, so every form of delete ends in the same call.
void operator delete(void* pointer) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, size_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, size_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, size_t, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept { __libc_free(pointer); }
