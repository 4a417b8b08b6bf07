// Canvas render records: bounds upkeep and the gather into batch items.
#include "Modules/UI/CanvasRenderRecord.h"

#include <cmath>

#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Objects/BaseClasses/Object.h"

namespace UI
{
namespace
{
// Keeps a record's canvas-space bounds in step with its local box, and turns records into batch
// items written to slots the caller supplies. Bounds must be current before a gather, because its
// screen-space test compares the two key vectors. A replaceable function decides whether a draw's
// material is live; by default a nonzero ID must resolve to an object. Draw items take their own
// geometry reference, nested-canvas markers take none.
bool MaterialLiveByObject(int32_t instanceID)
{
    return instanceID != 0 && Object::IDToPointer(instanceID) != nullptr;
}
CanvasMaterialLiveFunction s_MaterialLive = &MaterialLiveByObject;
} // namespace

CanvasMaterialLiveFunction SetCanvasMaterialLiveFunction(CanvasMaterialLiveFunction function)
{
    CanvasMaterialLiveFunction previous = s_MaterialLive;
    // Null brings back the default, so the pointer is never null and IsCanvasMaterialLive can call
    // it unchecked.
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
        // Under rotation any corner can become an extreme, so all eight are transformed. Corner 5,
        // binary 101, takes max x, min y and max z.
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f p((corner & 1) ? localBounds.m_Max.x : localBounds.m_Min.x,
                             (corner & 2) ? localBounds.m_Max.y : localBounds.m_Min.y,
                             (corner & 4) ? localBounds.m_Max.z : localBounds.m_Min.z);
            canvasBounds.Encapsulate(transform.MultiplyPoint3(p));
        }
    }
    const MinMaxAABB& b = canvasBounds;
    // For x 2 to 8 and y 3 to 5 the vectors are (2, 3, -8, -5) and (8, 5, -2, -3), smaller in each
    // component of the first. Zero width makes x equal, and the gather's strict screen-space test
    // then drops the record.
    boundsMinNegMax = Vector4f(b.m_Min.x, b.m_Min.y, -b.m_Max.x, -b.m_Max.y);
    boundsMaxNegMin = Vector4f(b.m_Max.x, b.m_Max.y, -b.m_Min.x, -b.m_Min.y);
    // Flat means lying on z 0, not merely thin: a box wholly at z 5 is not flat.
    isFlat = std::fabs(b.m_Min.z) <= 0.001f && std::fabs(b.m_Max.z) <= 0.001f;
}

void CanvasRenderRecord::ReleaseGeometry()
{
    if (geometry != nullptr)
        geometry->Release();
    geometry = nullptr;
}

namespace
{
// Every field of an item written once, straight into its slot (a default item built and copied
// in would write each slot three times).
inline void WriteCommon(CanvasBatchItem& item, const CanvasRenderRecord& record, int32_t index)
{
    item.itemIndex = index;
    item.transform = record.transform;
    item.rectKey = record.boundsMinNegMax;
    item.reverseKey = record.boundsMaxNegMin;
    CopyCanvasBounds(record.canvasBounds, item.canvasBounds);
    item.color = record.color;
    item.inheritedAlpha = record.inheritedAlpha;
    item.flat = record.isFlat;
    item.valid = true;
}

inline void WriteMarkerItem(CanvasBatchItem& item, const CanvasRenderRecord& record, int32_t index)
{
    // A field added to the item must be set here and in WriteDrawItem, or the slot keeps its
    // earlier value. The slot's old geometry pointer is replaced without a release.
    item.materialID = 0;
    item.mainTextureID = 0;
    item.alphaTextureID = 0;
    item.mainTexelSize = Vector4f();
    item.geometry = nullptr;
    item.subMesh = SubMesh();
    item.clipRect = Vector4f();
    item.mainTextureIsAlpha8 = false;
    item.rectClipping = false;
    item.nestedMarker = true;
    WriteCommon(item, record, index);
}

inline void WriteDrawItem(CanvasBatchItem& item, const CanvasRenderRecord& record, int32_t draw, int32_t index)
{
    item.materialID = record.materialIDs[draw];
    item.mainTextureID = record.mainTextureID;
    item.alphaTextureID = record.alphaTextureID;
    item.mainTexelSize = record.mainTexelSize;
    item.geometry = record.geometry;
    // Not null here, because ForEachGatheredCanvasDraw skips records without geometry.
    item.geometry->AddRef();
    item.subMesh = record.subMeshes[draw];
    item.clipRect = Vector4f(record.clipRect.x, record.clipRect.y, record.clipRect.width, record.clipRect.height);
    item.mainTextureIsAlpha8 = record.mainTextureIsAlpha8;
    item.rectClipping = record.rectClipping;
    item.nestedMarker = false;
    WriteCommon(item, record, index);
}
} // namespace

void GatherCanvasBatchItems(const CanvasRenderRecord* records, size_t first, size_t count, bool screenSpace,
                            CanvasBatchItem* items, CanvasGatherTotals& totals)
{
    // Markers and draws share one slot count that continues from totals.items: from zero, two
    // draws, a marker and a draw fill slots 0 to 3.
    ForEachGatheredCanvasDraw(
        records, first, count, screenSpace, totals,
        [&](const CanvasRenderRecord& record, int32_t slot) { WriteMarkerItem(items[slot], record, slot); },
        [&](const CanvasRenderRecord& record, int32_t draw, int32_t slot)
        { WriteDrawItem(items[slot], record, draw, slot); });
}
} // namespace UI
