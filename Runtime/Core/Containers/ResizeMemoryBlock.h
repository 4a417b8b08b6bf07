#pragma once
// Growth and shrinking of an owned, labelled block, shared by the string and the
// dynamic array.
#include <cstddef>

#include "Runtime/Core/Memory/MemoryLabel.h"

// The block resized to newBytes with its first keepBytes kept, or null (the old
// block is then untouched). Small blocks move to a fresh block and copy only
// what is kept; large ones are reallocated, which may extend them in place.
void* ResizeMemoryBlock(void* block, size_t keepBytes, size_t newBytes, size_t alignment, MemoryLabel label);
