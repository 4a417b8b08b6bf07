#pragma once
// Tests: a sub-mesh as version 1 stored it, with a strip flag in place of a topology.
#include <cstdint>

#include "Runtime/Core/Math/AABB.h"

struct OldSubMesh
{
    uint32_t firstByte = 0, indexCount = 0, isTriStrip = 0, firstVertex = 0, vertexCount = 0;
    AABB localAABB;
    static const char* GetTypeString() { return "SubMesh"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
        transfer.Transfer(isTriStrip, "isTriStrip");
    }
};
