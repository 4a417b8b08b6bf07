// Canvas render records: bounds upkeep and the gather into batch items.
#include "Modules/UI/CanvasRenderRecord.h"

#include <cmath>

#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Objects/BaseClasses/Object.h"

namespace UI
{
namespace
{
bool MaterialLiveByObject(int32_t instanceID)
{
    return instanceID != 0 && Object::IDToPointer(instanceID) != nullptr;
}
CanvasMaterialLiveFunction s_MaterialLive = &MaterialLiveByObject;
} // namespace

CanvasMaterialLiveFunction SetCanvasMaterialLiveFunction(CanvasMaterialLiveFunction function)
{
    CanvasMaterialLiveFunction previous = s_MaterialLive;
    s_MaterialLive = function != nullptr ? function : &MaterialLiveByObject;
    return previous;
}

bool IsCanvasMaterialLive(int32_t instanceID)
{
    return s_MaterialLive(instanceID);
}

void CanvasRenderRecord::UpdateCanvasBounds()
{
    canvasBounds = MinMaxAABB();
    if (localBounds.IsValid())
    {
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f p((corner & 1) ? localBounds.m_Max.x : localBounds.m_Min.x,
                             (corner & 2) ? localBounds.m_Max.y : localBounds.m_Min.y,
                             (corner & 4) ? localBounds.m_Max.z : localBounds.m_Min.z);
            canvasBounds.Encapsulate(transform.MultiplyPoint3(p));
        }
    }
    const MinMaxAABB& b = canvasBounds;
    boundsMinNegMax = Vector4f(b.m_Min.x, b.m_Min.y, -b.m_Max.x, -b.m_Max.y);
    boundsMaxNegMin = Vector4f(b.m_Max.x, b.m_Max.y, -b.m_Min.x, -b.m_Min.y);
    isFlat = std::fabs(b.m_Min.z) <= 0.001f && std::fabs(b.m_Max.z) <= 0.001f;
}

void CanvasRenderRecord::ReleaseGeometry()
{
    if (geometry != nullptr)
        geometry->Release();
    geometry = nullptr;
}

static void FillCommon(CanvasBatchItem& item, const CanvasRenderRecord& record)
{
    item.transform = record.transform;
    item.rectKey = record.boundsMinNegMax;
    item.reverseKey = record.boundsMaxNegMin;
    const MinMaxAABB& b = record.canvasBounds;
    const float bounds[6] = {b.m_Min.x, b.m_Min.y, b.m_Min.z, b.m_Max.x, b.m_Max.y, b.m_Max.z};
    for (int k = 0; k < 6; ++k)
        item.canvasBounds[k] = bounds[k];
    item.color = record.color;
    item.inheritedAlpha = record.inheritedAlpha;
}

void GatherCanvasBatchItems(const CanvasRenderRecord* records, size_t first, size_t count, bool screenSpace,
                            CanvasBatchItem* items, CanvasGatherTotals& totals)
{
    for (size_t r = first; r < first + count; ++r)
    {
        const CanvasRenderRecord& record = records[r];
        if (record.isNestedCanvas)
        {
            CanvasBatchItem& item = items[totals.items];
            item = CanvasBatchItem();
            FillCommon(item, record);
            item.nestedMarker = true;
            item.flat = record.isFlat;
            item.valid = true;
            item.itemIndex = totals.items++;
            continue;
        }
        const int32_t draws = record.drawCount > 0 ? record.drawCount : 1;
        for (int32_t k = 0; k < draws && k < kMaxCanvasRecordDraws; ++k)
        {
            if (record.cull || record.geometry == nullptr || k >= record.drawCount)
                continue;
            const Vector4f& lo = record.boundsMinNegMax;
            const Vector4f& hi = record.boundsMaxNegMin;
            if (screenSpace && !(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z && lo.w < hi.w))
                continue;
            if (!(record.color.a > 0.0f) || !(record.inheritedAlpha > 0.0f))
                continue;
            const SubMesh& subMesh = record.subMeshes[k];
            if (subMesh.indexCount == 0 || subMesh.vertexCount == 0)
                continue;
            if (!IsCanvasMaterialLive(record.materialIDs[k]))
                continue;
            CanvasBatchItem& item = items[totals.items];
            item = CanvasBatchItem();
            FillCommon(item, record);
            item.materialID = record.materialIDs[k];
            item.mainTextureID = record.mainTextureID;
            item.alphaTextureID = record.alphaTextureID;
            item.mainTexelSize = record.mainTexelSize;
            item.mainTextureIsAlpha8 = record.mainTextureIsAlpha8;
            item.rectClipping = record.rectClipping;
            item.clipRect =
                Vector4f(record.clipRect.x, record.clipRect.y, record.clipRect.width, record.clipRect.height);
            item.flat = record.isFlat;
            item.subMesh = subMesh;
            item.geometry = record.geometry;
            item.geometry->AddRef();
            item.valid = true;
            item.itemIndex = totals.items++;
            totals.vertices += subMesh.vertexCount;
            totals.indices += subMesh.indexCount;
            totals.bounds.Encapsulate(record.canvasBounds);
        }
    }
}
} // namespace UI
