#pragma once
// One draw in a canvas's record array (a canvas renderer's main or pop draw, or the marker of a
// nested canvas), the handle through which a renderer finds its record, and the gather that turns
// records into batch items.
#include <cstddef>
#include <cstdint>

#include "Modules/UI/CanvasBatchTypes.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Rect.h"

namespace UI
{
class CanvasBatchData;

constexpr int32_t kMaxCanvasRecordDraws = 8;

struct CanvasRenderRecordHandle
{
    CanvasBatchData* owner = nullptr;
    int32_t recordIndex = -1;
    int32_t listIndex = -1;
    int32_t absoluteDepth = -1;

    void Reset() { *this = CanvasRenderRecordHandle(); }
};

struct CanvasRenderRecord
{
    int32_t materialIDs[kMaxCanvasRecordDraws] = {};
    SubMesh subMeshes[kMaxCanvasRecordDraws];
    int32_t drawCount = 0;
    int32_t mainTextureID = 0;
    int32_t alphaTextureID = 0;
    Vector4f mainTexelSize;
    SharedGeometry* geometry = nullptr; // counted
    int32_t recordIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    MinMaxAABB localBounds;
    MinMaxAABB canvasBounds;
    Vector4f boundsMinNegMax;
    Vector4f boundsMaxNegMin;
    ColorRGBA color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    float inheritedAlpha = 1.0f;
    Rectf clipRect;
    bool mainTextureIsAlpha8 = false;
    bool rectClipping = false;
    bool isNestedCanvas = false;
    bool isFlat = true;
    bool cull = false;

    // canvasBounds from localBounds through transform, with the two key vectors and isFlat.
    void UpdateCanvasBounds();
    void ReleaseGeometry();
};

// A record's canvas bounds as six floats, min then max.
inline void CopyCanvasBounds(const MinMaxAABB& b, float out[6])
{
    const float bounds[6] = {b.m_Min.x, b.m_Min.y, b.m_Min.z, b.m_Max.x, b.m_Max.y, b.m_Max.z};
    for (int k = 0; k < 6; ++k)
        out[k] = bounds[k];
}

// Whether an instance ID names a live material; tests and benchmarks install their own answer.
typedef bool (*CanvasMaterialLiveFunction)(int32_t instanceID);
CanvasMaterialLiveFunction SetCanvasMaterialLiveFunction(CanvasMaterialLiveFunction function);
bool IsCanvasMaterialLive(int32_t instanceID);

// Items of records [first, first + count): up to drawCount per record, the kept ones packed from
// items[0]; returns how many were kept and adds their vertex and index sums and bounds.
struct CanvasGatherTotals
{
    int32_t items = 0;
    int64_t vertices = 0;
    int64_t indices = 0;
    MinMaxAABB bounds;
};
void GatherCanvasBatchItems(const CanvasRenderRecord* records, size_t first, size_t count, bool screenSpace,
                            CanvasBatchItem* items, CanvasGatherTotals& totals);

// What the gather keeps, for callers that write their own item records: marker(record, slot) for a
// nested canvas's marker, draw(record, k, slot) for each kept draw k, slots counted in
// totals.items; the kept draws' sums and bounds are added to totals.
template <typename Marker, typename Draw>
void ForEachGatheredCanvasDraw(const CanvasRenderRecord* records, size_t first, size_t count, bool screenSpace,
                               CanvasGatherTotals& totals, Marker&& marker, Draw&& draw)
{
    for (size_t r = first; r < first + count; ++r)
    {
        const CanvasRenderRecord& record = records[r];
        if (record.isNestedCanvas)
        {
            marker(record, totals.items++);
            continue;
        }
        if (record.cull || record.geometry == nullptr || record.drawCount <= 0)
            continue;
        const Vector4f& lo = record.boundsMinNegMax;
        const Vector4f& hi = record.boundsMaxNegMin;
        if (screenSpace && !(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z && lo.w < hi.w))
            continue;
        if (!(record.color.a > 0.0f) || !(record.inheritedAlpha > 0.0f))
            continue;
        const int32_t draws = record.drawCount < kMaxCanvasRecordDraws ? record.drawCount : kMaxCanvasRecordDraws;
        for (int32_t k = 0; k < draws; ++k)
        {
            const SubMesh& subMesh = record.subMeshes[k];
            if (subMesh.indexCount == 0 || subMesh.vertexCount == 0)
                continue;
            if (!IsCanvasMaterialLive(record.materialIDs[k]))
                continue;
            draw(record, k, totals.items++);
            totals.vertices += subMesh.vertexCount;
            totals.indices += subMesh.indexCount;
            totals.bounds.Encapsulate(record.canvasBounds);
        }
    }
}
} // namespace UI
