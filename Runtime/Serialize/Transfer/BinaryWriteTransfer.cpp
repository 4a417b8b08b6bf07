// Out-of-line parts of the binary writer: counts and typeless data.
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"

#include "Runtime/Core/Log/LogMessage.h"

void BinaryWriteTransfer::WriteArrayCount(size_t count)
{
    // The format stores counts as int32; a larger container is a programmer error.
    AssertMsg(count <= 0x7FFFFFFF, "Container too large to serialize");
    int32_t stored = static_cast<int32_t>(count);
    m_Cache.Write(&stored, sizeof(stored));
}

void BinaryWriteTransfer::TransferTypelessData(uint32_t& byteSize, const char*, TransferMetaFlags)
{
    WriteArrayCount(byteSize);
}

void BinaryWriteTransfer::TransferTypelessDataBytes(uint32_t byteSize, const void* data)
{
    if (byteSize != 0 && data != nullptr)
        m_Cache.Write(data, byteSize);
    Align();
}
