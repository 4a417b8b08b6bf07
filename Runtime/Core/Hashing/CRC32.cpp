// zlib does the table work; it keeps the register inverted between calls, while
// our register is the raw one, hence the complements around it.
#include "Runtime/Core/Hashing/CRC32.h"

#include <zlib.h>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Strings/UTF8.h"

uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t count)
{
    if (count == 0)
        return crc;
    return ~uint32_t(crc32_z(~crc & 0xFFFFFFFFu, static_cast<const Bytef*>(bytes), count));
}

uint32_t ComputeCRC32(const void* bytes, size_t count)
{
    return CRC32End(CRC32Update(CRC32Begin(), bytes, count));
}

uint32_t ComputeStringCRC32(const uint16_t* units, size_t count)
{
    if (units == nullptr)
        return 0;

    uint32_t crc = CRC32Begin();
    bool ascii = true;
    for (size_t i = 0; i < count && ascii; ++i)
        ascii = units[i] < 128;

    if (ascii)
    {
        // Small stack chunks keep this allocation-free for long names too.
        uint8_t chunk[256];
        for (size_t done = 0; done < count;)
        {
            size_t n = count - done < sizeof(chunk) ? count - done : sizeof(chunk);
            for (size_t i = 0; i < n; ++i)
                chunk[i] = uint8_t(units[done + i]);
            crc = CRC32Update(crc, chunk, n);
            done += n;
        }
        return CRC32End(crc);
    }

    core::string utf8(kMemTempAlloc);
    UTF16ToUTF8(units, count, utf8);
    return CRC32End(CRC32Update(crc, utf8.c_str(), utf8.size()));
}
