// The header codec and the metadata cursors of the serialized file format.
#include "Runtime/Serialize/Persistence/SerializedFileFormat.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"

// Converts the fixed header between its 20 bytes and its fields, in big-endian order whatever the
// metadata uses, and walks the metadata itself in the order the caller chose. Reading goes through
// a position that moves only past bytes known to be there; once a read fails, the cursor's later
// reads fail too, so a caller may issue several and test once. Writing appends to the caller's
// array, and alignment counts from where the writer began.
const char* const kSerializedFileEngineVersion = "3016.4.1f5";

static uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

static void WriteBigEndian32(uint32_t value, uint8_t* bytes)
{
    bytes[0] = uint8_t(value >> 24);
    bytes[1] = uint8_t(value >> 16);
    bytes[2] = uint8_t(value >> 8);
    bytes[3] = uint8_t(value);
}

void ReportInvalidSerializedFile(const char* path, const char* reason)
{
    ErrorString(FormatString("Invalid serialized file \"%s\": %s.", path, reason).c_str());
}

void ReadSerializedFileHeader(const uint8_t* bytes, SerializedFileHeader& header)
{
    header.metadataSize = ReadBigEndian32(bytes);
    header.fileSize = ReadBigEndian32(bytes + 4);
    header.version = ReadBigEndian32(bytes + 8);
    header.dataOffset = ReadBigEndian32(bytes + 12);
    header.endianness = bytes[16];
}

void WriteSerializedFileHeader(const SerializedFileHeader& header, uint8_t* bytes)
{
    WriteBigEndian32(header.metadataSize, bytes);
    WriteBigEndian32(header.fileSize, bytes + 4);
    WriteBigEndian32(header.version, bytes + 8);
    WriteBigEndian32(header.dataOffset, bytes + 12);
    bytes[16] = header.endianness;
    bytes[17] = bytes[18] = bytes[19] = 0;
}

// Does no bounds check of its own: Read calls Has first, so the bytes from the position on are
// known to suffice.
void MetadataReader::CopyValue(void* value, size_t size)
{
    memcpy(value, m_Data + m_Position, size);
    m_Position += size;
    if (m_Swap && size > 1)
        SwapEndianArray(value, 1, size);
}

bool MetadataReader::ReadBytes(void* out, size_t size)
{
    if (!Has(size))
    {
        // The output is cleared on failure, so a caller that checks later never holds
        // uninitialized bytes.
        memset(out, 0, size);
        return false;
    }
    memcpy(out, m_Data + m_Position, size);
    m_Position += size;
    return true;
}

bool MetadataReader::ReadString(core::string& out)
{
    out.clear();
    // Empty metadata has no bytes (and may have no buffer) to search.
    if (m_Failed || m_Position == m_Size)
    {
        m_Failed = true;
        return false;
    }
    const void* nul = memchr(m_Data + m_Position, 0, m_Size - m_Position);
    if (nul == nullptr)
    {
        m_Failed = true;
        return false;
    }
    // The length leaves out the NUL, while the position moves past it: "abc" gives length 3 and
    // advances 4.
    const size_t length = static_cast<const uint8_t*>(nul) - (m_Data + m_Position);
    out.assign(reinterpret_cast<const char*>(m_Data + m_Position), length);
    m_Position += length + 1;
    return true;
}

bool MetadataReader::Skip(size_t size)
{
    if (!Has(size))
        return false;
    m_Position += size;
    return true;
}

// At position 41 this skips 3 bytes to 44; at 44 it skips none. Padding that would pass the end
// fails the cursor.
bool MetadataReader::Align4()
{
    return Skip(((m_Position + 3) & ~size_t(3)) - m_Position);
}

bool MetadataReader::CanHold(uint64_t count, size_t minRecordSize) const
{
    if (m_Failed)
        return false;
    // Dividing the bytes left avoids a product that could overflow: with 100 bytes left and
    // records of 12, at most 8 fit.
    return minRecordSize == 0 || count <= (m_Size - m_Position) / minRecordSize;
}

void MetadataWriter::AppendValue(const void* value, size_t size)
{
    const size_t at = m_Out.size();
    m_Out.resize(at + size);
    // The address is taken after the resize, which may have moved the array's storage.
    memcpy(m_Out.data() + at, value, size);
    if (m_Swap && size > 1)
        SwapEndianArray(m_Out.data() + at, 1, size);
}

void MetadataWriter::WriteBytes(const void* data, size_t size)
{
    const size_t at = m_Out.size();
    m_Out.resize(at + size);
    if (size != 0)
        memcpy(m_Out.data() + at, data, size);
}

void MetadataWriter::WriteString(const char* text)
{
    WriteBytes(text, strlen(text) + 1);
}

void MetadataWriter::Align4()
{
    while (GetPosition() % 4 != 0)
        m_Out.push_back(0);
}
