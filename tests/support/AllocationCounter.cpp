/*
 * Replaces the global operator new and delete with versions on malloc and free that count each
 * request and then call an optional observer. The replacements are compiled in only when
 * AddressSanitizer is absent; otherwise the count stays at 0 and AllocationsCounted says so. The
 * array forms forward to these by default, so new[] is counted too.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define RAGDASH_ALLOCATIONS_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAGDASH_ALLOCATIONS_COUNTED 0
#endif
#endif
#ifndef RAGDASH_ALLOCATIONS_COUNTED
#define RAGDASH_ALLOCATIONS_COUNTED 1
#endif

namespace {
// Constant-initialised, so allocations made while other files' globals are being set up are
// counted correctly.
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<void (*)()> g_observer{nullptr};
}  // namespace

namespace ragdash::test {

bool AllocationsCounted() { return RAGDASH_ALLOCATIONS_COUNTED != 0; }
std::uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
void SetAllocationObserver(void (*observer)()) { g_observer.store(observer, std::memory_order_relaxed); }

}  // namespace ragdash::test

#if RAGDASH_ALLOCATIONS_COUNTED
namespace {

void Count() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // An observer that allocates would come back here and recurse without end.
  if (auto* observer = g_observer.load(std::memory_order_relaxed)) observer();
}

void* Allocate(std::size_t size) {
  Count();
  // malloc(0) may return null, which the caller would take for a failure.
  return std::malloc(size ? size : 1);
}

// Rounds the size up: 20 bytes at alignment 16 become 32.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  Count();
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* p = AllocateAligned(size, alignment)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif
