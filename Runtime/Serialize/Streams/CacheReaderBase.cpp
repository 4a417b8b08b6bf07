// Reading ranges of a block source one block at a time, and the messages every
// reader gives when a source fails it.
#include "Runtime/Serialize/Streams/CacheReaderBase.h"

#include <climits>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Serialize/Streams/CacheStreamErrors.h"

uint64_t CacheReaderBase::GetBlockBytes(int64_t block) const
{
    const uint64_t blockSize = GetBlockSize();
    const uint64_t length = GetLength();
    if (block < 0 || blockSize == 0 || uint64_t(block) >= (length + blockSize - 1) / blockSize)
        return 0;
    const uint64_t start = uint64_t(block) * blockSize;
    return length - start < blockSize ? length - start : blockSize;
}

bool AcquireWholeBlock(CacheReaderBase& source, int32_t block, uint8_t*& start, uint8_t*& end)
{
    const uint64_t expected = source.GetBlockBytes(block);
    const bool acquired = source.AcquireBlock(block, start, end);
    if (acquired && start != nullptr && end >= start && uint64_t(end - start) >= expected)
    {
        end = start + expected;
        return true;
    }
    if (acquired && expected == 0)
    {
        // An empty block may come back without memory behind it.
        end = start;
        return true;
    }
    if (acquired)
        source.ReleaseBlock(block);
    ReportSourceReadFailure(source, uint64_t(block) * source.GetBlockSize(), expected);
    start = end = nullptr;
    return false;
}

void ReportSourceReadFailure(const CacheReaderBase& source, uint64_t position, uint64_t size)
{
    ErrorString(FormatString("The file '%s' could not be read! [Reading %llu bytes at position %llu failed]",
                             source.GetSourceName().c_str(), (unsigned long long)size, (unsigned long long)position)
                    .c_str());
}

bool ReadThroughBlocks(CacheReaderBase& source, void* dst, uint64_t position, uint64_t size)
{
    if (size == 0)
        return true;
    const uint64_t length = source.GetLength();
    const uint64_t blockSize = source.GetBlockSize();
    if (blockSize == 0 || position > length || size > length - position)
    {
        ErrorString(FormatString("Reading %llu bytes at position %llu of '%s' failed: it holds %llu bytes",
                                 (unsigned long long)size, (unsigned long long)position, source.GetSourceName().c_str(),
                                 (unsigned long long)length)
                        .c_str());
        return false;
    }
    const uint64_t end = position + size;
    const uint64_t firstBlock = position / blockSize;
    const uint64_t lastBlock = (end - 1) / blockSize;
    if (lastBlock > uint64_t(INT32_MAX))
        return false;
    uint8_t* out = static_cast<uint8_t*>(dst);
    for (uint64_t block = firstBlock; block <= lastBlock; ++block)
    {
        uint8_t* blockStart = nullptr;
        uint8_t* blockEnd = nullptr;
        if (!AcquireWholeBlock(source, int32_t(block), blockStart, blockEnd))
            return false;
        const uint64_t blockPosition = block * blockSize;
        const uint64_t from = position > blockPosition ? position : blockPosition;
        const uint64_t to = end < blockPosition + blockSize ? end : blockPosition + blockSize;
        memcpy(out + (from - position), blockStart + (from - blockPosition), size_t(to - from));
        source.ReleaseBlock(int32_t(block));
    }
    return true;
}

void ReportCorruptedSource(const CacheReaderBase& source)
{
    core::string message("The file '", kMemTempAlloc);
    message.append(source.GetSourceName());
    message.append("' is corrupted! Remove it and launch orvix again!\n[Position out of bounds!]");
    LogMessage(message.c_str(), 0, "", __LINE__, kLogModeAssert);
}
