#pragma once
// The two device abilities mesh drawing asks about: which channels get default
// streams when a mesh lacks them, and whether quads draw natively.
#include <cstdint>

struct MeshDrawCaps
{
    uint32_t defaultChannelMask = 0; // channel bits bound to default-value streams
    bool hasNativeQuads = false;
};

// The backend fills this at device creation; tests set and reset it.
MeshDrawCaps& GetMeshDrawCaps();
void ResetMeshDrawCaps();
