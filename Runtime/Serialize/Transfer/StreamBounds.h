#pragma once
// Checks of sizes read from a stream against the bytes the reader has left, so
// that corrupt counts never drive an allocation.
#include <cstdint>

class CachedBlockReader;

// Whether count elements of at least minElementSize bytes each can still be in
// the reader's range; negative counts never fit.
bool FitsInRemainingBytes(const CachedBlockReader& reader, int64_t count, uint64_t minElementSize);
// Moves the reader past its range: it reports the corruption once and reads
// zeros from then on.
void MarkReaderCorrupt(CachedBlockReader& reader);
