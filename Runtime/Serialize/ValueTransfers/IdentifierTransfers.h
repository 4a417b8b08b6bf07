/*
 * Each identifier goes to the transfer object as a run of named fields, and the order of the calls
 * is the order in the stream.
 */
#pragma once
// 128-bit identifiers: Hash128 as sixteen "UInt8" fields in storage order,
// GUID as four "unsigned int" words.
#include <cstdint>

#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// The 16 is the total of the sixteen one-byte fields, so it has to change together with the field
// list.
template <> struct SerializeTraits<Hash128> : SerializeTraitsForValueType<Hash128, 16>
{
    static const char* GetTypeString(const Hash128* = nullptr) { return "Hash128"; }
    template <class V> static void Transfer(Hash128& data, V& transfer)
    {
        static const char* const kNames[16] = {
            "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
            "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        // Views the 64-bit words as raw memory, so bytes[8] is the first byte of the second word
        // and the loop never swaps byte order.
        uint8_t* bytes = reinterpret_cast<uint8_t*>(data.u64);
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};

template <> struct SerializeTraits<GUID> : SerializeTraitsForValueType<GUID, 16>
{
    static const char* GetTypeString(const GUID* = nullptr) { return "GUID"; }
    template <class V> static void Transfer(GUID& data, V& transfer)
    {
        transfer.Transfer(data.data[0], "data[0]");
        transfer.Transfer(data.data[1], "data[1]");
        transfer.Transfer(data.data[2], "data[2]");
        transfer.Transfer(data.data[3], "data[3]");
    }
};
