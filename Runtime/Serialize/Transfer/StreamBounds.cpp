// Stream-size checks shared by the binary and the safe reader.
#include "Runtime/Serialize/Transfer/StreamBounds.h"

#include "Runtime/Serialize/Streams/CachedBlockReader.h"

bool FitsInRemainingBytes(const CachedBlockReader& reader, int64_t count, uint64_t minElementSize)
{
    if (count < 0)
        return false;
    if (minElementSize == 0)
        minElementSize = 1;
    return static_cast<uint64_t>(count) <= reader.GetBytesLeft() / minElementSize;
}

void MarkReaderCorrupt(CachedBlockReader& reader)
{
    reader.SetPosition(reader.GetRangeEnd() + 1);
}
