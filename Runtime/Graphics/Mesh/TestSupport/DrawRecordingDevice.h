/*
 * Copies the arguments of each draw into public vectors, which a test reads after running the
 * drawing code. DrawBuffers, GetVertexDeclaration and SetShaderPropertiesShared also call
 * GfxDeviceNull, while the null-geometry draws are just recorded or counted. The layout behind
 * each declaration is remembered when the declaration is requested, so DeclaredStreams can later
 * explain the pointer stored in a draw. Nothing here empties the records, so they add up over the
 * life of the device unless the test clears them.
 */
#pragma once
// A null device that records its draws (ranges, streams, the declared channels, the world matrix
// at each draw) and answers the tessellation query as told, for the tests of mesh drawing.
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/VertexChannelsLayout.h"

class DrawRecordingDevice : public GfxDeviceNull
{
public:
    struct Draw
    {
        GfxBuffer* indexBuffer = nullptr;
        std::vector<VertexStreamSource> streams;
        std::vector<DrawBuffersRange> ranges;
        VertexDeclaration* declaration = nullptr;
        int instanceCount = 0;
        Matrix4x4f world;
    };
    struct NullDraw
    {
        GfxPrimitiveType topology;
        int vertexCount;
        int instanceCount;
    };

    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     int instanceCount) override
    {
        Draw draw;
        draw.indexBuffer = indexBuffer;
        // Streams and ranges are copied, as the caller's arrays need not outlive the call; the
        // buffer and declaration are kept as bare pointers.
        draw.streams.assign(streams, streams + streamCount);
        draw.ranges.assign(ranges, ranges + rangeCount);
        draw.declaration = declaration;
        draw.instanceCount = instanceCount;
        // Taken now because the matrix may be set again before the next draw.
        draw.world = GetWorldMatrix();
        draws.push_back(draw);
        GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, instanceCount);
    }
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override
    {
        nullDraws.push_back(NullDraw{topology, vertexCount, instanceCount});
    }
    void DrawNullGeometryIndirect(GfxPrimitiveType, ComputeBufferID, uint32_t) override { ++indirectDraws; }
    // The tessellating flag answers for the hull stage alone; every other stage reports inactive.
    bool IsShaderActive(ShaderType stage) override { return stage == kShaderHull && tessellating; }
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        VertexDeclaration* declaration = GfxDeviceNull::GetVertexDeclaration(layout);
        // Asking again for a layout that yields the same pointer just overwrites the entry.
        layouts[declaration] = layout;
        return declaration;
    }
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override
    {
        // Only the address is kept, so a test can compare identities, but must keep the sheet
        // alive to read its contents.
        appliedSheets.push_back(&properties);
        GfxDeviceNull::SetShaderPropertiesShared(properties);
    }
    void SetRendererCode(int renderer) { m_Renderer = renderer; }

    // The channels a declaration reads (stream of each, -1 when absent).
    std::vector<int> DeclaredStreams(VertexDeclaration* declaration) const
    {
        // A declaration this device never handed out gives -1 throughout, the same answer as one
        // with no channels.
        std::vector<int> streams(kShaderChannelCount, -1);
        auto found = layouts.find(declaration);
        if (found == layouts.end())
            return streams;
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (found->second.channels[c].dimension != 0)
                streams[c] = found->second.channels[c].stream;
        return streams;
    }

    std::vector<Draw> draws;
    std::vector<NullDraw> nullDraws;
    std::vector<const ShaderPropertySheet*> appliedSheets;
    int indirectDraws = 0;
    bool tessellating = false;
    std::map<VertexDeclaration*, VertexChannelsLayout> layouts;
};
