#pragma once
// Relocatable copies of an animator's controller memory and avatar memory: the record tree laid out
// in one block (the root, then each pointer's target appended depth first at its alignment, every
// pointer the distance to its target), usable in place wherever the block is copied.
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// The image's bytes (8-byte offsets, no byte swapping, no sharing of identical blocks).
void WriteControllerMemoryImage(const motivra::ControllerMemory& memory, dynamic_array<uint8_t>& image);
void WriteAvatarMemoryImage(const motivra::AvatarMemory& memory, dynamic_array<uint8_t>& image);

// The image in a new block of its size at alignment 16 from the allocator; its size in `size`.
// Null (size 0) when the allocator has no memory. The copy shares nothing with the source.
motivra::ControllerMemory* CopyControllerMemory(const motivra::ControllerMemory& source,
                                                motivra::memory::Allocator& allocator, size_t& size);
motivra::AvatarMemory* CopyAvatarMemory(const motivra::AvatarMemory& source, motivra::memory::Allocator& allocator,
                                        size_t& size);
