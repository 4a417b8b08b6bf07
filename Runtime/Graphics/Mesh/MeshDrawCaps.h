#pragma once
// The device abilities mesh drawing asks about: which channels get default
// streams when a mesh lacks them, whether quads draw natively, which vertex
// formats the device reads at which dimensions, and skinning into buffers.
#include <cstdint>

struct MeshDrawCaps
{
    uint32_t defaultChannelMask = 0; // channel bits bound to default-value streams
    bool hasNativeQuads = false;
    // Per vertex format, bit d set when the device reads d components of it.
    uint8_t vertexFormatDimensions[13] = {0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E};
    bool hasTransformFeedbackSkinning = false;
};

// The backend fills this at device creation; tests set and reset it.
MeshDrawCaps& GetMeshDrawCaps();
void ResetMeshDrawCaps();
