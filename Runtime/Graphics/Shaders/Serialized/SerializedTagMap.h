#pragma once
// The tags of a stored sub-shader or pass: pairs of strings in streams, tag IDs in memory, so
// tag names that differ only in letter case are one tag.
#include <map>

#include "Runtime/Graphics/Shaders/Serialized/SerializedRecordTraits.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

struct SerializedTagMap
{
    std::map<ShaderTag, ShaderTag> tags;
    static const char* GetTypeString() { return "SerializedTagMap"; }
    template <class V> void Transfer(V& transfer);
};

SERIALIZED_RECORD_TRAITS(SerializedTagMap, 4)
