// Shared pieces of CPU batching: index rewriting, primitive counts and the
// transform of a mesh's vertices into a batch's interleaved layout.
#include "Runtime/GfxDevice/GfxDeviceBatching.h"

#include <cstring>

// Packs several small meshes into one shared index and vertex chunk and counts the primitives that
// result. A caller sizes a mesh with GetBatchIndexCount, checks that it fits, writes its indices
// with AppendBatchIndices and then its vertices with TransformBatchVertices. Nothing is remembered
// between calls, so the caller passes the write positions and the number of indices already
// stored. The sizing and the appending follow the same topology rules and have to be changed
// together.
void MakeBatchVertexInput(const VertexData& vertices, DynamicBatchVertexInput& input, int word)
{
    input.channels = vertices.GetChannels();
    std::memcpy(&input.streams, &vertices.GetStreams(), sizeof(input.streams));
    input.data = vertices.GetDataPtr();
    input.vertexCount = vertices.GetVertexCount();
    input.word = word;
}

int64_t GetPrimitiveCount(GfxPrimitiveType topology, int64_t count)
{
    int64_t primitives = 0;
    switch (topology)
    {
    case kPrimitiveTriangles:
        primitives = count / 3;
        break;
    case kPrimitiveTriangleStrip:
        primitives = count - 2;
        break;
    case kPrimitiveQuads:
        primitives = count / 4;
        break;
    case kPrimitiveLines:
        primitives = count / 2;
        break;
    case kPrimitiveLineStrip:
        primitives = count - 1;
        break;
    case kPrimitivePoints:
        primitives = count;
        break;
    }
    // Short strips would go negative, e.g. one index of a triangle strip gives 1 - 2 = -1, so they
    // count as zero, as does a topology without a case.
    return primitives > 0 ? primitives : 0;
}

// Ten quad indices give 10 / 4 * 6 = 12, the incomplete third quad being dropped. A 5-index strip
// that is not the first gives 6 + 2 = 8: two linking indices, its own five and one repeat.
uint32_t GetBatchIndexCount(GfxPrimitiveType topology, uint32_t indexCount, bool first)
{
    if (topology == kPrimitiveQuads)
        return indexCount / 4 * 6;
    if (topology == kPrimitiveTriangleStrip)
        return ((indexCount + 1) & ~1u) + (first ? 0 : 2);
    return indexCount;
}

uint32_t AppendBatchIndices(GfxPrimitiveType topology, const uint16_t* indices, uint32_t indexCount, int32_t offset,
                            uint16_t* out, uint32_t alreadyWritten)
{
    uint16_t* start = out;
    // The offset is negative when the mesh's first vertex lies further in than the batch has
    // grown: index 105 with offset 10 - 100 = -90 becomes 15. The sum is formed in 32 bits and
    // must fit 16.
    auto rebased = [offset](uint16_t index) { return uint16_t(int32_t(index) + offset); };
    if (topology == kPrimitiveQuads)
    {
        for (uint32_t q = 0; q + 4 <= indexCount; q += 4)
        {
            const uint16_t* quad = indices + q;
            // Both triangles share the diagonal from corner 0 to corner 2 and keep the quad's
            // winding.
            const uint16_t triangles[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
            for (uint16_t index : triangles)
                *out++ = rebased(index);
        }
        return uint32_t(out - start);
    }
    if (topology == kPrimitiveTriangleStrip && indexCount > 0)
    {
        if (alreadyWritten > 0)
        {
            // Reads the index just before out, so out must point directly behind the earlier
            // indices. Repeating that index and the new strip's first one yields only zero-area
            // triangles between the strips.
            uint16_t previousLast = out[-1];
            *out++ = previousLast;
            *out++ = rebased(indices[0]);
        }
        for (uint32_t i = 0; i < indexCount; ++i)
            *out++ = rebased(indices[i]);
        // Winding alternates along a strip, so each one is padded to an even length. The next
        // strip's own indices then start at an even position: 5 + 1 padding + 2 linking = 8.
        if (indexCount & 1)
            *out++ = rebased(indices[indexCount - 1]);
        return uint32_t(out - start);
    }
    for (uint32_t i = 0; i < indexCount; ++i)
        *out++ = rebased(indices[i]);
    return indexCount;
}

namespace
{
// Goes through memcpy because p is a byte address with no promised float alignment. Just 12 bytes
// are rewritten, so a fourth component, such as a tangent's, stays as it was.
void TransformFloat3(const Matrix4x4f& m, uint8_t* p, bool point)
{
    float v[3];
    std::memcpy(v, p, sizeof(v));
    Vector3f in(v[0], v[1], v[2]);
    Vector3f r = point ? m.MultiplyPoint3(in) : m.MultiplyVector3(in);
    const float out[3] = {r.x, r.y, r.z};
    std::memcpy(p, out, sizeof(out));
}
} // namespace

void TransformBatchVertices(const Matrix4x4f& matrix, const DynamicBatchVertexInput& input, int firstVertex,
                            int vertexCount, uint32_t channels, const ChannelLayout& outChannels, uint32_t outStride,
                            uint8_t* out)
{
    if (!input.data || vertexCount <= 0)
        return;
    // Meshes already laid out like the batch (one stream, same channels and
    // formats) are copied as one block; others go channel by channel.
    bool sameLayout = input.streams[0].channelMask == channels && input.streams[0].stride == outStride;
    // Only requested channels are compared; differences in the others do not prevent the block
    // copy.
    for (int c = 0; sameLayout && c < kShaderChannelCount; ++c)
        sameLayout = !(channels & (1u << c)) || std::memcmp(&input.channels.channels[c], &outChannels.channels[c],
                                                            sizeof(VertexChannel)) == 0;
    if (sameLayout)
    {
        std::memcpy(out, input.data + input.streams[0].offset + size_t(firstVertex) * outStride,
                    size_t(vertexCount) * outStride);
    }
    else
    {
        VertexStreamsLayout source;
        std::memcpy(&source, &input.streams, sizeof(source));
        // Moving each stream on by its own stride makes the conversion start at firstVertex, e.g.
        // vertex 10 at stride 32 adds 320 bytes.
        for (VertexStream& stream : source)
            stream.offset += uint32_t(firstVertex) * stream.stride;
        VertexStreamsLayout destination{};
        destination[0].channelMask = channels;
        destination[0].stride = uint8_t(outStride);
        ConvertVertexChannels(uint32_t(vertexCount), channels, source, input.channels, input.data, destination,
                              outChannels, out);
    }
    static const struct
    {
        int channel;
        bool point;
    } kTransformed[] = {{kShaderChannelVertex, true}, {kShaderChannelNormal, false}, {kShaderChannelTangent, false}};
    // Runs in place on the output, after either copy path, so the source mesh is never modified.
    // Channels not stored as at least three 32-bit floats keep their copied values.
    for (const auto& t : kTransformed)
    {
        const VertexChannel& c = outChannels.channels[t.channel];
        if (!(channels & (1u << t.channel)) || c.format != kVertexFormatFloat32 || c.dimension < 3)
            continue;
        uint8_t* p = out + c.offset;
        for (int v = 0; v < vertexCount; ++v, p += outStride)
            TransformFloat3(matrix, p, t.point);
    }
}

uint32_t LeastCommonMultiple(uint32_t a, uint32_t b)
{
    if (a == 0 || b == 0)
        return 0;
    uint32_t x = a, y = b;
    while (y)
    {
        uint32_t t = x % y;
        x = y;
        y = t;
    }
    // Dividing by the greatest common divisor first keeps the intermediate small: for 12 and 8 the
    // loop ends with x = 4, and 12 / 4 * 8 = 24.
    return a / x * b;
}
