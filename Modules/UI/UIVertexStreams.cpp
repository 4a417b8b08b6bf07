// Stream operations between UI vertices and per-channel lists.
#include "Modules/UI/UIVertexStreams.h"

#include <cstring>

namespace UI
{
// Resizing each list first means earlier contents are replaced rather than appended to, so a
// longer list from a previous call shrinks to n and no vertices leave every channel empty.
void SplitUIVertexStreams(const std::vector<UIVertex>& vertices, UIVertexChannels& c)
{
    const size_t n = vertices.size();
    c.positions.resize(n);
    c.colors.resize(n);
    c.uv0.resize(n);
    c.uv1.resize(n);
    c.uv2.resize(n);
    c.uv3.resize(n);
    c.normals.resize(n);
    c.tangents.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        const UIVertex& v = vertices[i];
        c.positions[i] = v.position;
        // The four colour bytes move as a block, so their memory order survives whatever the
        // machine's byte order.
        std::memcpy(&c.colors[i], v.color, 4);
        c.uv0[i] = v.uv0;
        c.uv1[i] = v.uv1;
        c.uv2[i] = v.uv2;
        c.uv3[i] = v.uv3;
        c.normals[i] = v.normal;
        c.tangents[i] = v.tangent;
    }
}

// These identity indices, passed with the split channels to CreateUIVertexStream, rebuild the same
// vertex list.
void SplitIndicesStreams(const std::vector<UIVertex>& vertices, std::vector<int32_t>& indices)
{
    indices.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        indices[i] = int32_t(i);
}

bool CreateUIVertexStream(const UIVertexChannels& c, const std::vector<int32_t>& indices,
                          std::vector<UIVertex>& vertices)
{
    const size_t sizes[] = {c.positions.size(), c.colors.size(), c.uv0.size(),     c.uv1.size(),
                            c.uv2.size(),       c.uv3.size(),    c.normals.size(), c.tangents.size()};
    // The shortest channel sets the limit: with 4 positions but 3 tangents it is 3, and index 3 is
    // refused.
    size_t limit = sizes[0];
    for (size_t size : sizes)
        limit = size < limit ? size : limit;
    // Every index is checked before a vertex is built, so the copy loop below needs no bounds
    // checks.
    for (int32_t index : indices)
        if (index < 0 || size_t(index) >= limit)
            return false;
    // Built apart first: the output list may be one of the inputs' owners.
    std::vector<UIVertex> built(indices.size());
    for (size_t k = 0; k < indices.size(); ++k)
    {
        const size_t i = size_t(indices[k]);
        UIVertex& v = built[k];
        v.position = c.positions[i];
        v.normal = c.normals[i];
        std::memcpy(v.color, &c.colors[i], 4);
        v.uv0 = c.uv0[i];
        v.uv1 = c.uv1[i];
        v.uv2 = c.uv2[i];
        v.uv3 = c.uv3[i];
        v.tangent = c.tangents[i];
    }
    vertices.swap(built);
    return true;
}
} // namespace UI
