#pragma once
// What the bundle registry knows of a loaded asset bundle: its archive, the
// scenes it holds, its preload table and the bundles it depends on. A bundle
// loader fills one of these and registers it with the AssetBundleManager.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

// The mounted archive of a bundle, as the registry sees it.
class AssetBundleArchive
{
public:
    virtual ~AssetBundleArchive() {}
    virtual bool IsMounted() const = 0;
    // The archive's files, in their stored order.
    virtual size_t GetEntryCount() const = 0;
    virtual core::string GetEntryName(size_t index) const = 0;
};

class AssetBundle
{
public:
    explicit AssetBundle(const core::string& name);
    ~AssetBundle();

    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    const core::string& GetName() const { return m_Name; }

    // Null when the bundle has no archive; the archive must outlive the bundle.
    void SetArchive(const AssetBundleArchive* archive) { m_Archive = archive; }
    const AssetBundleArchive* GetArchive() const { return m_Archive; }

    // Full scene paths ("Assets/.../Name.orvix"), in order. Fixed while registered.
    dynamic_array<core::string>& GetScenePaths() { return m_ScenePaths; }
    const dynamic_array<core::string>& GetScenePaths() const { return m_ScenePaths; }
    // Names of the bundles this one depends on.
    dynamic_array<core::string>& GetDependencyNames() { return m_DependencyNames; }
    const dynamic_array<core::string>& GetDependencyNames() const { return m_DependencyNames; }

    // The instance IDs that assets of the bundle bring along, as ranges per asset.
    dynamic_array<int32_t>& GetPreloadTable() { return m_PreloadTable; }
    void SetPreloadRange(int32_t assetInstanceID, int32_t start, int32_t count);
    // False when the asset has no preload entry. A range that does not lie
    // inside the preload table is reported and gives no IDs.
    bool FindPreloadRange(int32_t assetInstanceID, const int32_t*& first, size_t& count) const;

    // The objects the bundle keeps from being collected as unused, while
    // KeepsObjectsAlive holds (for instance until the bundle is unloaded).
    dynamic_array<int32_t>& GetKeptAliveAssets() { return m_KeptAliveAssets; }
    dynamic_array<int32_t>& GetKeptAliveObjects() { return m_KeptAliveObjects; }
    const dynamic_array<int32_t>& GetKeptAliveAssets() const { return m_KeptAliveAssets; }
    const dynamic_array<int32_t>& GetKeptAliveObjects() const { return m_KeptAliveObjects; }
    bool KeepsObjectsAlive() const { return m_KeepsObjectsAlive; }
    void SetKeepsObjectsAlive(bool value) { m_KeepsObjectsAlive = value; }

private:
    struct PreloadIndex;

    core::string m_Name;
    const AssetBundleArchive* m_Archive;
    dynamic_array<core::string> m_ScenePaths;
    dynamic_array<core::string> m_DependencyNames;
    dynamic_array<int32_t> m_PreloadTable;
    PreloadIndex* m_PreloadIndex;
    dynamic_array<int32_t> m_KeptAliveAssets;
    dynamic_array<int32_t> m_KeptAliveObjects;
    bool m_KeepsObjectsAlive;
};
