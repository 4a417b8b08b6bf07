// Out-of-line parts of the binary reader: checked counts, large reads, typeless data.
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"

#include "Runtime/Serialize/Transfer/StreamBounds.h"

size_t BinaryReadTransfer::CheckArrayCount(int32_t count, uint32_t minElementSize)
{
    if (count == 0)
        return 0;
    // Reached when the elements do not fit in the locked block, which is still valid if they
    // continue in later blocks. A negative count must be stopped here, because the cast below
    // would turn -1 into a huge size.
    if (!FitsInRemainingBytes(m_Cache, count, minElementSize))
    {
        MarkReaderCorrupt(m_Cache);
        return 0;
    }
    return static_cast<size_t>(count);
}

void BinaryReadTransfer::ReadBasicArray(void* data, size_t count, size_t elementSize)
{
    if (count == 0)
        return;
    m_Cache.ReadLarge(data, count * elementSize);
    if (elementSize > 1 && ConvertEndianness())
        SwapEndianArray(data, count, elementSize);
}

void BinaryReadTransfer::TransferTypelessData(uint32_t& byteSize, const char*, TransferMetaFlags)
{
    byteSize = static_cast<uint32_t>(ReadArrayCount(1));
}

void BinaryReadTransfer::TransferTypelessDataBytes(uint32_t byteSize, void* data)
{
    if (data != nullptr)
        m_Cache.ReadLarge(data, byteSize);
    else
        m_Cache.Skip(byteSize);
    // Needed on both paths, so that skipping the bytes leaves the reader at the same position as
    // reading them.
    Align();
}
