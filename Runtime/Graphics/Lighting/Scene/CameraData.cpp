// Camera data records and their map over the dense hash table, records under label Renderer.
#include "Runtime/Graphics/Lighting/Scene/CameraData.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/DenseHashTable.h"
#include "Runtime/Core/Hashing/IntegerHash.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/IndexPool.h"

// Keeps one heap-allocated record for each camera instance ID in a hash table, and the record owns
// the objects its entries point to. GetOrCreate makes records and Find only looks them up. Resize
// and ResizeAll cut entries but keep the record, while Remove and the map's destructor delete the
// record as well. Objects end in CameraData::Resize, which the record's destructor also runs with
// 0. One global map is made and destroyed through the runtime hooks registered at the end.
CameraData::CameraData() : m_Entries(kMemDynamicArray), m_Values(kMemDynamicArray) {}

CameraData::~CameraData()
{
    Resize(0);
}

void CameraData::Resize(size_t n)
{
    // Objects are deleted before the arrays shrink: a destructor may still look at its record.
    for (size_t i = n; i < m_Entries.size(); ++i)
    {
        // The entry is emptied before the delete, so a destructor that looks at its record finds
        // null here and not a half-destroyed object. With three entries, Resize(1) deletes the
        // objects of entries 1 and 2; growing skips the loop.
        CameraDataObject* object = m_Entries[i].m_Object;
        m_Entries[i].m_Object = nullptr;
        delete object;
    }
    m_Entries.resize_initialized(n, CameraDataEntry());
    m_Values.resize_initialized(n, 0u);
}

struct CameraDataMap::Table
{
    typedef google::dense_hash_map<int32_t, CameraData*, JenkinsIntegerHasher, std::equal_to<int32_t>,
                                   stl_allocator<std::pair<const int32_t, CameraData*>, kMemSTL>>
        Map;

    // dense_hash_map needs its empty key before the first insert and its deleted key before the
    // first erase, so both are set on construction.
    Table()
    {
        // Instance IDs are never these two.
        map.set_empty_key(-1);
        map.set_deleted_key(-2);
    }

    Map map;
};

static IndexPool& GetCameraDataMapPool()
{
    static IndexPool pool(kMemRenderer);
    return pool;
}

static void DestroyCameraDataRecord(CameraData* record)
{
    EngineDelete(record, kMemRenderer);
}

// The stored index is the pool's minus one: an allocated 1 is kept as 0, and the destructor adds
// the one back before releasing it. An allocated 0 becomes -1, which is not released.
CameraDataMap::CameraDataMap()
    : m_Table(EngineNew<Table>(kMemRenderer)), m_PoolIndex(int32_t(GetCameraDataMapPool().AllocateIndex()) - 1)
{
}

CameraDataMap::~CameraDataMap()
{
    for (Table::Map::iterator it = m_Table->map.begin(); it != m_Table->map.end(); ++it)
        DestroyCameraDataRecord(it->second);
    m_Table->map.clear();
    if (m_PoolIndex >= 0)
        GetCameraDataMapPool().Release(uint32_t(m_PoolIndex + 1));
    EngineDelete(m_Table, kMemRenderer);
}

// The table holds pointers, so a returned reference survives a rehash and ends only with Remove or
// the map.
CameraData& CameraDataMap::GetOrCreate(int32_t cameraInstanceID)
{
    Table::Map::iterator it = m_Table->map.find(cameraInstanceID);
    if (it != m_Table->map.end())
        return *it->second;
    CameraData* record = EngineNew<CameraData>(kMemRenderer);
    m_Table->map.insert(std::make_pair(cameraInstanceID, record));
    return *record;
}

CameraData* CameraDataMap::Find(int32_t cameraInstanceID) const
{
    Table::Map::const_iterator it = m_Table->map.find(cameraInstanceID);
    return it != m_Table->map.end() ? it->second : nullptr;
}

void CameraDataMap::Remove(int32_t cameraInstanceID)
{
    Table::Map::iterator it = m_Table->map.find(cameraInstanceID);
    if (it == m_Table->map.end())
        return;
    CameraData* record = it->second;
    // The entry leaves the table before its record dies, so an object's destructor that looks this
    // camera up finds nothing.
    m_Table->map.erase(it);
    DestroyCameraDataRecord(record);
}

void CameraDataMap::Resize(int32_t cameraInstanceID, size_t n)
{
    if (CameraData* record = Find(cameraInstanceID))
        record->Resize(n);
}

void CameraDataMap::ResizeAll()
{
    for (Table::Map::iterator it = m_Table->map.begin(); it != m_Table->map.end(); ++it)
        it->second->Resize(0);
}

size_t CameraDataMap::Size() const
{
    return m_Table->map.size();
}

static CameraDataMap* s_CameraDataMap = nullptr;

CameraDataMap* GetCameraDataMap()
{
    return s_CameraDataMap;
}

void CreateCameraDataMap()
{
    if (s_CameraDataMap == nullptr)
        s_CameraDataMap = EngineNew<CameraDataMap>(kMemRenderer);
}

void DestroyCameraDataMap()
{
    EngineDelete(s_CameraDataMap, kMemRenderer);
    s_CameraDataMap = nullptr;
}

namespace
{
void CreateCameraDataMapHook(void*)
{
    CreateCameraDataMap();
}
void DestroyCameraDataMapHook(void*)
{
    DestroyCameraDataMap();
}

RegisterRuntimeInitializeAndCleanup s_CameraDataMapHooks(&CreateCameraDataMapHook, &DestroyCameraDataMapHook, 0);
} // namespace
