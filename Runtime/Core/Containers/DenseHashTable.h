#pragma once
// The open-addressing hash tables of the object model (sparsehash's dense hash
// map) with bucket arrays taken from the memory manager under a fixed label.
// Included by implementation files only; headers keep the tables opaque.
#include <cstddef>
#include <sparsehash/dense_hash_map>
#include <sparsehash/dense_hash_set>

#include "Runtime/Core/Containers/stl_allocator.h"
