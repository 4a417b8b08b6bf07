#pragma once
// The UI package's vertex (76 bytes: position, normal, colour bytes, four texture coordinates,
// tangent) and the stream operations between a list of them and per-channel lists. The managed
// lists are stood in for by vectors; an index outside a channel list, or channel lists shorter than
// the vertex list, are refused (the managed side raises its argument error) and the outputs stay
// as they were.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

namespace UI
{
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    uint8_t color[4];
    Vector2f uv0, uv1, uv2, uv3;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 76, "the managed vertex's layout");

struct UIVertexChannels
{
    std::vector<Vector3f> positions;
    std::vector<uint32_t> colors; // Color32 bytes in memory order
    std::vector<Vector2f> uv0, uv1, uv2, uv3;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
};

// Every channel of the vertices into its list.
void SplitUIVertexStreams(const std::vector<UIVertex>& vertices, UIVertexChannels& channels);
// 0 .. n - 1 for n vertices.
void SplitIndicesStreams(const std::vector<UIVertex>& vertices, std::vector<int32_t>& indices);
// Vertex k takes every channel from element indices[k]; false (vertices untouched) when an index is
// negative or past the end of any channel list.
bool CreateUIVertexStream(const UIVertexChannels& channels, const std::vector<int32_t>& indices,
                          std::vector<UIVertex>& vertices);
} // namespace UI
