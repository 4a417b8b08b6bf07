#pragma once
// The render data of the scene's light-probe proxy volumes, one record per volume: the volume
// manager rebuilds its list every frame and each camera's shared render data keeps a copy, which
// the render loops index with a node's volume index.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"

struct LPPVRecord
{
    int32_t texture = 0; // 3D texture of the volume's coefficients
    float texelSize = 1.0f;
    AABB bounds = AABB::zero;
    Matrix4x4f worldToObject = Matrix4x4f::identity;
    uint8_t localSpace = 1;

    // The default 3D texture, texel size 1, infinite bounds round the origin, the identity, local space.
    static LPPVRecord Default();
};

class LPPVRecordList
{
public:
    explicit LPPVRecordList(MemoryLabel label = kMemRenderer) : m_Records(label) {}

    // An empty list under the label.
    void Init(MemoryLabel label);
    // The source's records and active flag, the capacity grown to at least the source's count.
    void CopyFrom(const LPPVRecordList& source);
    // Empties the list and works out again whether volumes are active: the scene has light
    // probes, the device can sample volumes and the current graphics tier enables them.
    void Reset();

    void Add(const LPPVRecord& record) { m_Records.push_back(record); }
    size_t Size() const { return m_Records.size(); }
    const LPPVRecord& operator[](size_t index) const { return m_Records[index]; }
    size_t Capacity() const { return m_Records.capacity(); }
    MemoryLabel GetMemoryLabel() const { return m_Records.get_memory_label(); }
    bool IsActive() const { return m_Active; }
    void SetActive(bool active) { m_Active = active; }

private:
    dynamic_array<LPPVRecord> m_Records;
    bool m_Active = false;
};

// Index -1, and any index past the records (a node flattened against another frame's list),
// give the default record; true when a record of the list was copied.
bool GetLPPVRecord(const LPPVRecordList& records, int index, LPPVRecord& out);
