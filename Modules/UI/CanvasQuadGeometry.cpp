// Quad geometry and batch items for canvases built in code.
#include "Modules/UI/CanvasQuadGeometry.h"

#include <cstring>

#include "Modules/UI/CanvasRenderRecord.h"
#include "Runtime/GfxDevice/formats/VertexData.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"

namespace UI
{
// Builds quad meshes, batch items over them and whole record arrays, with the references on raw
// geometry pointers counted by hand. CreateCanvasQuadGeometry hands its caller the first
// reference; MakeCanvasQuadItem adds one for its item, while FillCanvasQuadRecords moves the first
// reference straight into the record. SetCanvasItemRect derives an item's keys and bounds from a
// rectangle. Filled records end in ReleaseCanvasQuadRecords, since clearing the vector alone would
// drop no reference.
SharedGeometry* CreateCanvasQuadGeometry(int32_t quads, float x, float y, float w, float h, float step, float z)
{
    SharedGeometry* geometry = SharedGeometry::Create(kMemGeometry);
    // A zero or negative count still gives the caller a geometry to release, only without vertices
    // or indices.
    if (quads <= 0)
        return geometry;
    const uint32_t vertexCount = uint32_t(quads) * 4u;
    const uint32_t channels =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    // The three channels share stream 0, so they interleave and the one stride below steps through
    // positions, colours and coordinates alike.
    const uint32_t streams[kMaxVertexStreams] = {channels, 0, 0, 0};
    VertexChannelFormat formats[kShaderChannelCount] = {};
    formats[kShaderChannelVertex] = {kVertexFormatFloat32, 3};
    formats[kShaderChannelColor] = {kVertexFormatUNorm8, 4};
    formats[kShaderChannelTexCoord0] = {kVertexFormatFloat32, 2};
    VertexData& data = geometry->m_VertexData;
    data.UpdateStreams(vertexCount, channels, 0xFF, streams, formats);
    data.AllocateBuffer();
    uint8_t* positions = data.GetChannelPointer(kShaderChannelVertex);
    uint8_t* colors = data.GetChannelPointer(kShaderChannelColor);
    uint8_t* uvs = data.GetChannelPointer(kShaderChannelTexCoord0);
    const uint32_t stride = data.GetChannelStride(kShaderChannelVertex);
    geometry->m_IndexBuffer.resize(size_t(quads) * 6u * 2u);
    uint16_t* indices = reinterpret_cast<uint16_t*>(geometry->m_IndexBuffer.data());
    for (int32_t q = 0; q < quads; ++q)
    {
        const float x0 = x + float(q) * step, x1 = x0 + w, y0 = y, y1 = y + h;
        // The columns are x, y, an unused 0, u and v; z comes from the argument.
        const float corners[4][5] = {{x0, y0, 0, 0, 0}, {x0, y1, 0, 0, 1}, {x1, y1, 0, 1, 1}, {x1, y0, 0, 1, 0}};
        for (int c = 0; c < 4; ++c)
        {
            const size_t v = size_t(q) * 4u + size_t(c);
            const float p[3] = {corners[c][0], corners[c][1], z};
            std::memcpy(positions + v * stride, p, 12);
            std::memset(colors + v * stride, 255, 4);
            std::memcpy(uvs + v * stride, &corners[c][3], 8);
        }
        // Indices are 16-bit, so quad 16383 is the last they reach: its base is 65532 and its last
        // vertex 65535. Quad 1 gives 4 5 6 and 6 7 4.
        const uint16_t b = uint16_t(q * 4);
        const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b};
        std::memcpy(indices + size_t(q) * 6u, quad, sizeof(quad));
    }
    SubMesh& subMesh = geometry->m_SubMeshes[0];
    subMesh.firstByte = 0;
    subMesh.indexCount = uint32_t(quads) * 6u;
    subMesh.topology = 0;
    subMesh.firstVertex = 0;
    subMesh.vertexCount = vertexCount;
    return geometry;
}

void SetCanvasItemRect(CanvasBatchItem& item, float x, float y, float w, float h, float minZ, float maxZ)
{
    // A negative size extends toward smaller values: x 10 with w -4 spans 6 to 10, so rectKey gets
    // 6 and -10.
    const float minX = w >= 0 ? x : x + w, maxX = w >= 0 ? x + w : x;
    const float minY = h >= 0 ? y : y + h, maxY = h >= 0 ? y + h : y;
    item.rectKey = Vector4f(minX, minY, -maxX, -maxY);
    item.reverseKey = Vector4f(maxX, maxY, -minX, -minY);
    const float bounds[6] = {minX, minY, minZ, maxX, maxY, maxZ};
    std::memcpy(item.canvasBounds, bounds, sizeof(bounds));
}

CanvasBatchItem MakeCanvasQuadItem(SharedGeometry* geometry, int32_t material, int32_t texture, float x, float y,
                                   float w, float h)
{
    CanvasBatchItem item;
    item.materialID = material;
    item.mainTextureID = texture;
    item.geometry = geometry;
    if (geometry != nullptr)
    {
        geometry->AddRef();
        item.subMesh = geometry->m_SubMeshes[0];
    }
    item.transform.SetIdentity();
    item.color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    SetCanvasItemRect(item, x, y, w, h);
    item.valid = true;
    return item;
}
int32_t FillCanvasQuadRecords(std::vector<CanvasRenderRecord>& records, int32_t quads)
{
    // Expects records without geometry, because the loop overwrites the pointer and does not
    // release what it held.
    records.resize(size_t(quads));
    for (int32_t i = 0; i < quads; ++i)
    {
        // Quad 70 falls in column 10 of row 1; as a tenth quad it shifts by 10 and spans x 210 to
        // 226, overlapping quad 71, which starts at 220.
        const float x = float((i % 60) * 20 + ((i % 10) == 0 ? 10 : 0));
        const float y = float((i / 60) * 20);
        CanvasRenderRecord& r = records[size_t(i)];
        r.geometry = CreateCanvasQuadGeometry(1, x, y, 16, 16);
        r.drawCount = 1;
        r.materialIDs[0] = 1 + (i % 2);
        r.mainTextureID = 10 + (i / 7) % 4;
        r.subMeshes[0] = r.geometry->m_SubMeshes[0];
        r.localBounds = MinMaxAABB(Vector3f(x, y, 0), Vector3f(x + 16, y + 16, 0));
        r.recordIndex = i;
        // Comes after localBounds, which it reads; in a new record the transform is identity, so
        // both boxes agree.
        r.UpdateCanvasBounds();
    }
    return quads * 4;
}

void ReleaseCanvasQuadRecords(std::vector<CanvasRenderRecord>& records)
{
    for (CanvasRenderRecord& r : records)
        r.ReleaseGeometry();
    records.clear();
}
} // namespace UI
