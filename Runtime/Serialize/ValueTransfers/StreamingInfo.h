#pragma once
// Where an object's bulk data lies outside its serialized file: a byte range of
// a companion file. Serialized as "StreamingInfo": "offset", "size", "path".
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    core::string path;
};

template <> struct SerializeTraits<StreamingInfo> : SerializeTraitsForValueType<StreamingInfo, 12>
{
    static const char* GetTypeString(const StreamingInfo* = nullptr) { return "StreamingInfo"; }
    template <class V> static void Transfer(StreamingInfo& data, V& transfer)
    {
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.size, "size");
        transfer.Transfer(data.path, "path");
        transfer.Align();
    }
};
