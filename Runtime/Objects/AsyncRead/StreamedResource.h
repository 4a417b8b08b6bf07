#pragma once
// A serialized reference to a byte range of a resource file, which objects such
// as audio clips keep so that they can read their data later. Serialized as
// "StreamedResource": "m_Source" (string), "m_Offset" and "m_Size" (UInt64).
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

struct StreamedResource
{
    StreamedResource() : m_Source(kMemFile), m_Offset(0), m_Size(0) {}

    static const char* GetTypeString() { return "StreamedResource"; }
    // No references: the remap visitor finds nothing here.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    core::string m_Source;
    uint64_t m_Offset;
    uint64_t m_Size;
};

inline bool operator==(const StreamedResource& a, const StreamedResource& b)
{
    return a.m_Source == b.m_Source && a.m_Offset == b.m_Offset && a.m_Size == b.m_Size;
}

inline bool operator!=(const StreamedResource& a, const StreamedResource& b)
{
    return !(a == b);
}
