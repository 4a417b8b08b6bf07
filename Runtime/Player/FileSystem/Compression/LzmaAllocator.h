#pragma once
// The LZMA SDK's allocator interface routed to label File, 16-byte aligned: the
// decoder's tables, and the encoder of tools and benchmarks that call the SDK.
#include <lzma/Types.h>

ISzAlloc* GetLzmaFileAllocator();
