#pragma once
// Stand-in for the platform's data assets of the application's asset catalog: an asset is the
// read-only file "<bundle>/Data/AssetCatalog/<name>", loaded whole when the asset object is made.
// Systems before 9.0 have no data-asset facility at all.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

class DataAsset
{
public:
    explicit DataAsset(MemoryLabel label) : m_Data(label) {}
    const uint8_t* GetData() const { return m_Data.data(); }
    uint64_t GetLength() const { return m_Data.size(); }

    dynamic_array<uint8_t> m_Data;
};

// Whether the running system has data assets (the class lookup by name succeeds).
bool IsDataAssetFacilityAvailable();
// The asset of that name with its data, or null when there is none. A name is one catalog entry:
// empty names, "." and "..", and names holding "/" or a NUL byte name nothing.
DataAsset* CreateDataAsset(const char* name, size_t nameLength);
void ReleaseDataAsset(DataAsset* asset);

// The catalog folder; by default "Data/AssetCatalog" inside the main bundle. Tests point it elsewhere
// (empty restores the default).
void SetDataAssetCatalogFolder(const core::string& folder);
core::string GetDataAssetCatalogFolder();
