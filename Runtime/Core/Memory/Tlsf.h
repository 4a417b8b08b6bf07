#pragma once
// Two-level segregated fit: the constant-time allocator that manages the pools of
// the pooled heap. Control structure and block layout follow the algorithm's
// common public implementation: 8-byte granularity, 32 second-level lists per
// first-level class, 25 first-level classes, blocks below 2^32 bytes.
#include <cstddef>

namespace Tlsf
{
typedef void* Handle;

enum : size_t
{
    kControlSize = 6536,
    kPoolOverhead = 16,
    kMinimumBytes = 6576, // control, pool overhead and the smallest block
    kBlockSizeMax = size_t(1) << 32,
};

// Builds the control structure at the start of `memory` and makes the rest one pool.
// Too few or too many bytes: prints the pool-size message and gives null.
Handle CreateWithPool(void* memory, size_t bytes);
// The pool memory never belongs to the instance; nothing to do.
inline void Destroy(Handle) {}
void* GetPool(Handle tlsf);

// Null for a size of 0 or of 2^32 and more, or when no free block fits.
void* Malloc(Handle tlsf, size_t size);
void* Memalign(Handle tlsf, size_t alignment, size_t size);
// Keeps the block when it is aligned and can grow into a free neighbour or shrink;
// otherwise moves it. Null (the block untouched) when no room or the size is too large.
void* Realloc(Handle tlsf, void* ptr, size_t alignment, size_t size);
void Free(Handle tlsf, void* ptr);

size_t BlockSize(const void* ptr);
bool IsBlockFree(const void* ptr);

// Number of inconsistencies in the free lists and bitmaps; 0 when sound.
int Check(Handle tlsf);
typedef void (*Walker)(void* ptr, size_t size, bool used, void* user);
void WalkPool(void* pool, Walker walker, void* user);
// Number of inconsistencies between neighbouring blocks of the pool; 0 when sound.
int CheckPool(void* pool);
} // namespace Tlsf
