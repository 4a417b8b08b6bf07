// Tag maps between their stored strings and their IDs.
#include "Runtime/Graphics/Shaders/Serialized/SerializedTagMap.h"

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

template <class V> void SerializedTagMap::Transfer(V& transfer)
{
    std::map<core::string, core::string> text;
    if constexpr (V::IsWriting())
        for (const auto& tag : tags)
            text[GetShaderTagName(tag.first)] = GetShaderTagName(tag.second);
    transfer.Transfer(text, "tags");
    // Keys equal but for case become one ID: the later key in string order gives the value.
    if constexpr (V::IsReading())
        if (transfer.DidReadLastProperty())
            for (const auto& tag : text)
                tags[GetShaderTagID(tag.first)] = GetShaderTagID(tag.second);
}

INSTANTIATE_SERIALIZED_RECORD_TRANSFER(SerializedTagMap)
