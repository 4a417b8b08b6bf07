// GUID creation and text form. The random bytes come from the kernel's random
// source, as a platform UUID would.
#include "Runtime/Core/Utilities/GUID.h"

#include <cstring>
#include <sys/random.h>

#include "Runtime/Core/Log/LogMessage.h"

void GenerateGUID(GUID& out)
{
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got <= 0)
        {
            ErrorString("GenerateGUID: the system random source failed");
            out = GUID();
            return;
        }
        filled += size_t(got);
    }
    // RFC 4122 version 4 and variant bits, as platform UUIDs carry them.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    memcpy(out.data, bytes, sizeof(bytes));
}

core::string GUIDToString(const GUID& guid)
{
    static const char kDigits[] = "0123456789abcdef";
    char text[32];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 8; ++k)
            text[8 * i + k] = kDigits[(guid.data[i] >> (4 * k)) & 0xF];
    return core::string(text, size_t(32), kMemString);
}
