// Per-camera records of owned per-frame objects, kept in a process-wide map by camera instance ID;
// resizing a record is what ends the life of the objects of the entries it cuts.
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// Anything a camera keeps for a frame; an entry that owns one deletes it when the entry is cut.
class CameraDataObject
{
public:
    virtual ~CameraDataObject() = default;
};

struct CameraDataEntry
{
    int32_t m_Key = 0;
    CameraDataObject* m_Object = nullptr;
};

class CameraData
{
public:
    CameraData();
    ~CameraData();
    CameraData(const CameraData&) = delete;
    CameraData& operator=(const CameraData&) = delete;

    // Deletes the owned objects of the entries at n and above, then gives both arrays n entries
    // (new entries are empty; the caller fills them).
    void Resize(size_t n);
    size_t Size() const { return m_Entries.size(); }

    dynamic_array<CameraDataEntry>& GetEntries() { return m_Entries; }
    const dynamic_array<CameraDataEntry>& GetEntries() const { return m_Entries; }
    // One value per entry, resized with the entries.
    dynamic_array<uint32_t>& GetValues() { return m_Values; }
    const dynamic_array<uint32_t>& GetValues() const { return m_Values; }

private:
    dynamic_array<CameraDataEntry> m_Entries;
    dynamic_array<uint32_t> m_Values;
};

class CameraDataMap
{
public:
    CameraDataMap();
    // Removes every record.
    ~CameraDataMap();
    CameraDataMap(const CameraDataMap&) = delete;
    CameraDataMap& operator=(const CameraDataMap&) = delete;

    CameraData& GetOrCreate(int32_t cameraInstanceID);
    // Null when the camera has no record.
    CameraData* Find(int32_t cameraInstanceID) const;
    // Absent IDs are ignored by all three.
    void Remove(int32_t cameraInstanceID);
    void Resize(int32_t cameraInstanceID, size_t n);
    void ResizeAll();

    size_t Size() const;
    int32_t GetPoolIndex() const { return m_PoolIndex; }

private:
    struct Table;
    Table* m_Table;
    int32_t m_PoolIndex;
};

// Never null between runtime initialisation and cleanup.
CameraDataMap* GetCameraDataMap();
// The runtime-initialise hooks call these; creating twice keeps the first map.
void CreateCameraDataMap();
void DestroyCameraDataMap();
