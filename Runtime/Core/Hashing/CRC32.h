#pragma once
// The standard CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320) in three
// steps, so that a checksum can run over data that arrives in pieces.
#include <cstddef>
#include <cstdint>

inline uint32_t CRC32Begin()
{
    return 0xFFFFFFFFu;
}
uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t count);
inline uint32_t CRC32End(uint32_t crc)
{
    return ~crc;
}

// Begin, update and end over one buffer.
uint32_t ComputeCRC32(const void* bytes, size_t count);

// The checksum of a UTF-16 text (a managed string's characters): null gives 0;
// pure ASCII is checksummed over the units' low bytes, anything else over the
// text converted to UTF-8.
uint32_t ComputeStringCRC32(const uint16_t* units, size_t count);
