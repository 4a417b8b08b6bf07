#pragma once
// The 128-bit identifier of assets and scripts: four 32-bit words, all zero
// meaning "none".
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

struct GUID
{
    uint32_t data[4];

    GUID() : data{0, 0, 0, 0} {}
    GUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d) : data{a, b, c, d} {}

    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }
    // The four words combined by exclusive or, for hash tables.
    uint32_t Hash() const { return data[0] ^ data[1] ^ data[2] ^ data[3]; }

    bool operator==(const GUID& o) const
    {
        return data[0] == o.data[0] && data[1] == o.data[1] && data[2] == o.data[2] && data[3] == o.data[3];
    }
    bool operator!=(const GUID& o) const { return !(*this == o); }
    bool operator<(const GUID& o) const
    {
        for (int i = 0; i < 4; ++i)
            if (data[i] != o.data[i])
                return data[i] < o.data[i];
        return false;
    }
};

static_assert(sizeof(GUID) == 16, "GUID is four words");

// A new random (version 4) identifier from the system's random source; its 16
// bytes go into the words in order.
void GenerateGUID(GUID& out);

// 32 lower-case hex digits: word by word, each word least significant nibble first.
core::string GUIDToString(const GUID& guid);
