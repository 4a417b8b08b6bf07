// The particle vertex layout: which channels a stream list fills, how the packed streams share the
// four texture-coordinate channels, the stride and the list's hash.
#include <algorithm>
#include <cstring>

#include <xxhash.h>

#include "Modules/ParticleSystem/Renderer/ParticleRendererSettings.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

// Turns a list of stream ids into a vertex layout: channel formats, packed size, stride, vertex
// format and hash. The four ids with a channel of their own count zero floats here; the others are
// packed in list order into the texture coordinates, four floats to a channel, until the limit
// refuses one. The list worked on is the custom one or a default chosen by render mode and mesh. A
// custom list equal to the one last used skips the rebuild, so the layout must be kept between
// calls.
int32_t GetParticleStreamFloatCount(uint32_t id)
{
    if (id <= kParticleVertexStreamColor || id >= kParticleVertexStreamEnd)
        return 0;
    switch (id)
    {
    case 4: case 5: case 6: case 7:
    case 13: case 24: case 28: case 32: case 36: case 40: case 43:
        return 2;
    case 10: case 14: case 16: case 18: case 19: case 25: case 29: case 33: case 37: case 41: case 44:
        return 3;
    case 26: case 30: case 34: case 38:
        return 4;
    default:
        return 1;
    }
}

// A list that uses every entry has no end marker, so the scan is bounded and the full length comes
// back. Ids after the first marker do not count.
int32_t GetParticleStreamListLength(const uint8_t* list)
{
    for (int32_t i = 0; i < kParticleStreamListMaxIds; ++i)
        if (list[i] == kParticleVertexStreamEnd)
            return i;
    return kParticleStreamListMaxIds;
}

// The caller starts the total at zero and passes it along in list order. A refused id leaves it
// unchanged, so a smaller stream later can still fit: at 14 floats with a limit of 16, three more
// are refused but two are then taken.
bool IsParticleStreamAccepted(uint32_t id, int32_t& packedFloats)
{
    if (id >= kParticleVertexStreamEnd)
        return false;
    const int32_t floats = GetParticleStreamFloatCount(id);
    if (packedFloats + floats > kParticlePackedFloatLimit)
        return false;
    packedFloats += floats;
    return true;
}

void ParticleRendererSettings::Reset()
{
    renderMode = kParticleRenderBillboard;
    sortMode = kParticleSortNone;
    minParticleSize = 0.0f;
    maxParticleSize = 0.5f;
    cameraVelocityScale = 0.0f;
    velocityScale = 0.0f;
    lengthScale = 2.0f;
    sortingFudge = 0.0f;
    normalDirection = 1.0f;
    renderAlignment = kParticleRenderSpaceView;
    pivot = Vector3f::zero;
    useCustomVertexStreams = 0;
    // The end marker goes into every entry before the four default ids are laid over the front;
    // the copy alone would leave older ids behind them.
    std::memset(vertexStreams, kParticleVertexStreamEnd, sizeof(vertexStreams));
    const uint8_t defaults[4] = {kParticleVertexStreamPosition, kParticleVertexStreamNormal,
                                 kParticleVertexStreamColor, kParticleVertexStreamUV};
    std::memcpy(vertexStreams, defaults, sizeof(defaults));
    vertexStride = 0;
    streamRecordSize = 0;
}

namespace
{
// The mask bit is set with the format because the mask later goes with the formats into the
// channel build, and during packing it also tells which own channels the list has already named.
void SetChannel(ParticleVertexLayout& layout, int channel, uint8_t format, uint8_t dimension)
{
    layout.formats[channel].format = format;
    layout.formats[channel].dimension = dimension;
    layout.channelMask |= 1u << channel;
}

// In mesh mode no texture-coordinate stream is listed, since those channels follow from the mesh
// and are added after packing. Normals and tangents are listed only if the mesh has them.
void FillDefaultList(const ParticleRendererSettings& settings, const ParticleLayoutMeshInfo& mesh, uint8_t* list)
{
    int n = 0;
    if (settings.renderMode == kParticleRenderMesh)
    {
        if (!mesh.present)
            return; // the copied custom list stays
        list[n++] = kParticleVertexStreamPosition;
        if (mesh.hasNormals)
            list[n++] = kParticleVertexStreamNormal;
        list[n++] = kParticleVertexStreamColor;
        if (mesh.hasTangents)
            list[n++] = kParticleVertexStreamTangent;
    }
    else
    {
        list[n++] = kParticleVertexStreamPosition;
        list[n++] = kParticleVertexStreamNormal;
        list[n++] = kParticleVertexStreamColor;
        list[n++] = kParticleVertexStreamUV;
    }
    // Overwrites whatever the copied custom list held after the default ids, so none of it is read
    // as part of this list.
    std::memset(list + n, kParticleVertexStreamEnd, size_t(kParticleStreamListBytes - n));
}
} // namespace

bool UpdateParticleVertexLayout(const ParticleRendererSettings& settings, const ParticleLayoutMeshInfo& mesh,
                                ParticleVertexLayout& layout)
{
    const bool custom = settings.useCustomVertexStreams != 0;
    if (layout.marker == settings.useCustomVertexStreams)
    {
        // The comparison takes in the bytes after the end marker, as the hash does, so a change
        // there rebuilds the layout as well.
        if (custom && std::memcmp(layout.activeList, settings.vertexStreams, kParticleStreamListBytes) == 0)
            return false;
        // In mesh mode the default list depends on the mesh's channels, which are not compared
        // here, so that layout is rebuilt on each call.
        if (!custom && settings.renderMode != kParticleRenderMesh)
            return false;
    }
    // This copy has to precede the default: without a mesh, mesh mode writes no default and packs
    // these ids.
    std::memcpy(layout.activeList, settings.vertexStreams, kParticleStreamListBytes);
    layout.marker = settings.useCustomVertexStreams;
    layout.stride = layout.packedBytes = layout.uvCount = 0;
    layout.channelMask = 0;
    for (VertexChannelFormat& format : layout.formats)
        format = VertexChannelFormat();
    if (!custom)
        FillDefaultList(settings, mesh, layout.activeList);

    layout.needsNoiseSum = layout.needsNoiseImpulse = 0;
    int32_t placed = 0;    // floats in the current texture-coordinate channel
    int32_t completed = 0; // texture-coordinate channels filled
    int32_t packedFloats = 0;
    uint32_t stride = 0;
    for (int i = 0; i < kParticleStreamListMaxIds; ++i)
    {
        const uint32_t id = layout.activeList[i];
        if (id == kParticleVertexStreamEnd)
            break;
        if (id > kParticleVertexStreamEnd)
        {
            ErrorString(FormatString("Unexpected Particle System vertex stream (%d)", int(id)).c_str());
            continue;
        }
        // A stream with a channel of its own counts once, however often the list names it: the
        // vertex has one such channel.
        static const int kOwnChannel[4] = {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTangent,
                                           kShaderChannelColor};
        // The range test comes first because the id indexes the four-entry table.
        if (id <= kParticleVertexStreamColor && (layout.channelMask & (1u << kOwnChannel[id])) != 0)
            continue;
        switch (id)
        {
        case kParticleVertexStreamPosition:
            stride += 12;
            SetChannel(layout, kShaderChannelVertex, kVertexFormatFloat32, 3);
            continue;
        case kParticleVertexStreamNormal:
            stride += 12;
            SetChannel(layout, kShaderChannelNormal, kVertexFormatFloat32, 3);
            continue;
        case kParticleVertexStreamColor:
            stride += 4;
            SetChannel(layout, kShaderChannelColor, kVertexFormatColor8, 4);
            continue;
        case kParticleVertexStreamTangent:
            stride += 16;
            SetChannel(layout, kShaderChannelTangent, kVertexFormatFloat32, 4);
            continue;
        default:
            break;
        }
        if (!IsParticleStreamAccepted(id, packedFloats))
        {
            ErrorString(FormatString("Particle System vertex stream (%d) does not fit in the four texture "
                                     "coordinates; it is left out",
                                     int(id))
                            .c_str());
            continue;
        }
        const int32_t floats = GetParticleStreamFloatCount(id);
        layout.packedBytes = uint16_t(layout.packedBytes + 4 * floats);
        placed += floats;
        // At most 3 floats wait here and a stream adds at most 4, so one stream completes at most
        // one channel. Two floats followed by three fill the first channel and leave one float for
        // the second.
        if (placed >= 4)
        {
            SetChannel(layout, kShaderChannelTexCoord0 + std::min(completed, 3), kVertexFormatFloat32, 4);
            ++completed;
            placed -= 4;
        }
        if (id >= kParticleVertexStreamUV && id <= kParticleVertexStreamUV4)
            ++layout.uvCount;
        if (id >= kParticleVertexStreamNoiseSum1 && id <= kParticleVertexStreamNoiseSum3)
            layout.needsNoiseSum = 1;
        if (id >= kParticleVertexStreamNoiseImpulse1 && id <= kParticleVertexStreamNoiseImpulse3)
            layout.needsNoiseImpulse = 1;
    }
    // The last channel, if partly filled, gets only the 1 to 3 components it holds.
    if (placed != 0)
        SetChannel(layout, kShaderChannelTexCoord0 + std::min(completed, 3), kVertexFormatFloat32, uint8_t(placed));
    stride += layout.packedBytes;

    if (settings.renderMode == kParticleRenderMesh && !custom && mesh.present)
    {
        // A mesh without texture coordinates still gets one channel. The second channel has four
        // floats instead of two, hence the extra 8 bytes: with a highest index of 1 the count is 2
        // and the stride grows by 8 + 16 = 24.
        layout.uvCount = uint16_t(1 + std::max(mesh.highestTexCoord, 0));
        stride += 8u * layout.uvCount + (layout.uvCount >= 2 ? 8u : 0u);
        for (int c = 0; c < layout.uvCount; ++c)
            SetChannel(layout, kShaderChannelTexCoord0 + c, kVertexFormatFloat32, c == 1 ? 4 : 2);
    }
    layout.stride = uint16_t(stride);

    ChannelLayout channels{};
    BuildSingleStreamChannels(layout.channelMask, layout.formats, channels.channels);
    layout.format = GetMeshVertexFormatManager().GetVertexFormat(channels);
    layout.streamHash = custom ? XXH32(layout.activeList, kParticleStreamListBytes, 0x8f37154bu) : 0u;
    return true;
}
