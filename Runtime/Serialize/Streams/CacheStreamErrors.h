#pragma once
// What the block readers share about failing sources: acquiring a block whole
// or not at all, and the messages they give.
#include <cstdint>

#include "Runtime/Serialize/Streams/CacheReaderBase.h"

// Acquires a block and checks that it holds every byte the source's length
// promises (a source that comes back short would otherwise hand out whatever
// its buffer held before). On failure reports it, pins nothing and answers
// false with a null range.
bool AcquireWholeBlock(CacheReaderBase& source, int32_t block, uint8_t*& start, uint8_t*& end);
void ReportSourceReadFailure(const CacheReaderBase& source, uint64_t position, uint64_t size);
// "The file '<name>' is corrupted! ..." with the position-out-of-bounds note.
void ReportCorruptedSource(const CacheReaderBase& source);
