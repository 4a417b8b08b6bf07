// Default-value streams for channels a mesh does not store.
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"

// A channel gets a default only if it is requested, absent and in the device's mask: requested
// 0111, present 0001 and mask 0110 leave 0110. All missing channels share at most two device
// streams, one for normals and tangents and one for the rest.
void AddDefaultStreams(GfxDevice& device, MeshDrawBuffers& buffers, uint32_t vertexCount, uint32_t requestedChannels,
                       uint32_t presentChannels)
{
    const uint32_t missing = requestedChannels & ~presentChannels & GetMeshDrawCaps().defaultChannelMask;
    bool slotUsed[2] = {false, false};
    for (int i = 0; i < kShaderChannelCount && (1u << i) <= missing; ++i)
    {
        if ((missing & (1u << i)) == 0)
            continue;
        const int slot = (i == kShaderChannelNormal || i == kShaderChannelTangent) ? 1 : 0;
        // The stream order follows the lowest missing channel of each kind, and a second channel
        // of that kind adds nothing.
        if (slotUsed[slot])
            continue;
        slotUsed[slot] = true;
        if (buffers.streamCount >= kMaxVertexStreams)
        {
            // The declaration would read a stream that is not bound.
            ErrorString("AddDefaultStreams: no free vertex stream for a default channel");
            return;
        }
        int stride = 0;
        GfxBuffer* buffer = device.GetDefaultVertexBuffer(slot, int(vertexCount), &stride);
        VertexStreamSource& stream = buffers.streams[buffers.streamCount++];
        stream.buffer = buffer;
        stream.stride = uint32_t(stride);
    }
}

// Slots must be filled without gaps: with 0, 1 and 3 set, only the first two are appended.
int AppendMeshStreams(MeshDrawBuffers& buffers, const MeshBuffers& source)
{
    int copied = 0;
    for (int s = 0; s < kMaxVertexStreams && source.vertexStreams[s].buffer != nullptr; ++s)
    {
        // Earlier appends count too: with three streams bound and two to add, one is copied and 1
        // is returned.
        if (buffers.streamCount >= kMaxVertexStreams)
        {
            ErrorString("Mesh draw: more vertex streams than a draw can bind; the rest are left out");
            break;
        }
        buffers.streams[buffers.streamCount++] = source.vertexStreams[s];
        ++copied;
    }
    return copied;
}
