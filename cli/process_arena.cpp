/*
 * Replaces the global operator new and delete with a bump allocator over one large reserved
 * mapping, falling back to the C heap. Until UseProcessArena succeeds, and again for requests that
 * no longer fit, Allocate uses malloc or aligned_alloc. Release tells the two kinds of block apart
 * by address alone, so both can live side by side. Arena blocks are not reused after a delete.
 */
#include "cli/process_arena.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace hibinote {

namespace {

// Enough for the largest schedule the format allows, several times over;
// only what is used is ever backed by memory.
constexpr size_t kReserve = size_t{1} << 30;
constexpr size_t kHugePage = size_t{2} << 20;

// The one arena of the process; written only by UseProcessArena before the
// allocations it serves.
struct CArena {
  char* m_pBase = nullptr;
  char* m_pNext = nullptr;
  char* m_pEnd = nullptr;
};
CArena g_arena;

bool InArena(const void* p) {
  return g_arena.m_pBase != nullptr && p >= g_arena.m_pBase && p < g_arena.m_pEnd;
}

void* Allocate(size_t size, size_t align) {
  if (size == 0) size = 1;
  if (g_arena.m_pBase != nullptr) {
    // Rounds the next free address up to a multiple of align, which must be a power of two: with
    // align 16, 0x1005 becomes 0x1010.
    const uintptr_t at = (reinterpret_cast<uintptr_t>(g_arena.m_pNext) + align - 1) & ~(uintptr_t{align} - 1);
    char* p = reinterpret_cast<char*>(at);
    // Rounding can carry p beyond the end; testing that first keeps the difference from turning
    // negative and becoming a huge size_t.
    if (p <= g_arena.m_pEnd && static_cast<size_t>(g_arena.m_pEnd - p) >= size) {
      g_arena.m_pNext = p + size;
      return p;
    }
  }
  // std::aligned_alloc is given a whole multiple of the alignment: 100 bytes at align 64 become
  // 128.
  void* p = align <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(align, (size + align - 1) / align * align);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Release(void* p) noexcept {
  // A block from before the arena was set up, or from after it filled, lies outside its range and
  // goes back to the heap. Passing an arena address to std::free would be undefined.
  if (p != nullptr && !InArena(p)) std::free(p);
}

}  // namespace

void UseProcessArena() {
  // A second call must keep the first arena: with a new range, InArena would disown blocks already
  // handed out.
  if (g_arena.m_pBase != nullptr) return;
  // The extra kHugePage leaves room to move the start up to a 2 MiB boundary and still have
  // kReserve bytes behind it: a base of 0x201000 moves to 0x400000.
  void* base = ::mmap(nullptr, kReserve + kHugePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return;  // the ordinary heap serves instead
  // Huge pages need an aligned start.
  char* aligned =
      reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base) + kHugePage - 1) & ~(kHugePage - 1));
  ::madvise(aligned, kReserve, MADV_HUGEPAGE);
  g_arena.m_pBase = aligned;
  g_arena.m_pNext = aligned;
  g_arena.m_pEnd = aligned + kReserve;
}

}  // namespace hibinote

// The replaceable allocation functions of the whole tool.
void* operator new(size_t size) { return hibinote::Allocate(size, alignof(std::max_align_t)); }
void* operator new[](size_t size) { return hibinote::Allocate(size, alignof(std::max_align_t)); }
void* operator new(size_t size, std::align_val_t align) {
  return hibinote::Allocate(size, static_cast<size_t>(align));
}
void* operator new[](size_t size, std::align_val_t align) {
  return hibinote::Allocate(size, static_cast<size_t>(align));
}
// The nothrow forms report exhaustion as nullptr, so the std::bad_alloc from Allocate must be
// caught here; leaving a noexcept function, it would end the process.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return hibinote::Allocate(size, alignof(std::max_align_t));
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return hibinote::Allocate(size, alignof(std::max_align_t));
  } catch (...) {
    return nullptr;
  }
}
// Every form of delete can ignore size and alignment, because std::free accepts blocks from both
// malloc and aligned_alloc.
void operator delete(void* p) noexcept { hibinote::Release(p); }
void operator delete[](void* p) noexcept { hibinote::Release(p); }
void operator delete(void* p, size_t) noexcept { hibinote::Release(p); }
void operator delete[](void* p, size_t) noexcept { hibinote::Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { hibinote::Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { hibinote::Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { hibinote::Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { hibinote::Release(p); }
