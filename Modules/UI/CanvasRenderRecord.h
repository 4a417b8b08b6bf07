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
// The same, writing in the same pass each kept item's sort record (MakeCanvasSortItems) and
// whether its source ranges fit its geometry (CanvasItemSourceFits) at the item's slot.
void GatherCanvasBatchItems(const CanvasRenderRecord* records, size_t first, size_t count, bool screenSpace,
                            CanvasBatchItem* items, CanvasSortItem* sortItems, uint8_t* sourceFits,
                            CanvasGatherTotals& totals);
} // namespace UI
