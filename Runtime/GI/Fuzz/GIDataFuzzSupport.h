#pragma once
// What the GI data fuzzer and its seed writer share: the reader a first byte selects, and a scratch GI
// folder in the local file system.
#include <cstdint>
#include <string>

#include "Runtime/Core/Hashing/Hash128.h"

// The eight tags, in selector order (selector byte modulo 8).
extern const char* const kGIDataFuzzTags[8];
// The hash every fuzz input is stored under.
Hash128 GIDataFuzzHash();
// A folder of its own for this process, made on first use and removed when the process ends; the
// file system and the kit's allocator are set up with it.
const std::string& GIDataFuzzFolder();
