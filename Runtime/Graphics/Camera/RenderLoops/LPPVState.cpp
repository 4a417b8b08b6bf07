// The proxy-volume cache.
#include "Runtime/Graphics/Camera/RenderLoops/LPPVState.h"

#include "Runtime/Graphics/Texture/TextureSettings.h"

namespace
{
Vector4f SizeInverse(const AABB& bounds, bool enabled)
{
    // The extent is half the box size, so 0.5 / extent is one over the full size: an extent of 2
    // spans 4 units and gives 0.25.
    const Vector3f& extent = bounds.GetExtent();
    // A flat or empty volume has no grid to scale into: sample as if it were a unit box.
    if (!enabled || !(Magnitude(extent) > 0.00001f))
        return Vector4f(1.0f, 1.0f, 1.0f, 0.0f);
    return Vector4f(0.5f / extent.x, 0.5f / extent.y, 0.5f / extent.z, 0.0f);
}

void WriteRecord(GfxDeviceState& block, DynamicPropertySheet* perDraw, const LPPVRecord& record, bool enabled)
{
    const Vector4f vectors[3] = {
        Vector4f(record.bounds.GetMin(), 0.0f),
        SizeInverse(record.bounds, enabled),
        Vector4f(enabled ? 1.0f : 0.0f, record.localSpace != 0 ? 1.0f : 0.0f, record.texelSize, 0.0f),
    };
    for (int i = 0; i < 3; ++i)
        WritePerObjectVector(block, perDraw, kBuiltinVecProbeVolumeMin + i, vectors[i]);
    WritePerObjectMatrix(block, perDraw, kBuiltinMatProbeVolumeWorldToObject, record.worldToObject);
    WritePerObjectTexture(block, perDraw, kBuiltinTexProbeVolumeSH, record.texture, kTexDim3D);
}
} // namespace

LPPVState::LPPVState(PerObjectValueBatcher& batcher, GfxDeviceState& block) : m_Batcher(batcher), m_Block(block)
{
    // The disabled default matches lastIndex starting at kNoVolume, so leading nodes without a
    // volume need no write from ApplyIndex.
    WriteRecord(m_Block, nullptr, LPPVRecord::Default(), false);
}

void LPPVState::Apply(const LPPVRecord& record, bool enabled)
{
    // Nodes still waiting in the batcher were added under the old values, so they have to be
    // flushed before WriteRecord replaces them.
    if (m_Batcher.HasPendingNodes())
        m_Batcher.Flush(kPerObjectFlushValueChanged);
    WriteRecord(m_Block, &m_Batcher.GetPerDrawBlock(), record, enabled);
}

void LPPVState::ApplyIndex(const LPPVRecordList& records, uint16_t index)
{
    if (index == lastIndex)
        return;
    // Stored before the lookup and whatever its result, so a run of nodes with the same index past
    // the records applies the default only once.
    lastIndex = index;
    LPPVRecord record;
    const bool found = GetLPPVRecord(records, index == kNoVolume ? -1 : int(index), record);
    Apply(record, found);
}
