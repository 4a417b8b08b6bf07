// The session keeper's outside data: the first byte picks an earlier installation's "values" text
// (FindLegacyUserId) or a preference's decimal text (ParsePrefsUInt64).
#include <cstddef>
#include <cstdint>

#include "Modules/Web/Connect/OrvixConnectService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* text = reinterpret_cast<const char*>(data) + 1;
    if (data[0] % 2 == 0)
    {
        const core::string id = FindLegacyUserId(text, size - 1);
        if (id.size() > size)
            __builtin_trap();
    }
    else
        ParsePrefsUInt64(core::string(text, size - 1));
    return 0;
}
