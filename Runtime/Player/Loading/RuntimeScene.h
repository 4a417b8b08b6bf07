#pragma once
// One scene of the running player: its identity for scripts (the handle), where
// it came from in the build, its load state, its four per-scene managers and
// the list of its root transforms. Reference-counted, because the scene list,
// the list of loading scenes and a load operation on the loading thread may
// each hold it.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/Transforms/Transform.h"

class Object;

class RuntimeScene
{
public:
    enum LoadState : int32_t
    {
        kUnloaded = 0,
        kLoading = 1,
        kLoaded = 2,
        kUnloading = 3,
    };
    enum
    {
        kLevelManagerCount = 4,
    };

    // Count 1, a fresh handle; the name is the path's last component without its extension.
    static RuntimeScene* Create(MemoryLabel objectLabel, const core::string& path, const core::string& sharedAssetsPath,
                                int32_t buildIndex);

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release frees the scene; its roots are detached first.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    MemoryLabel GetObjectMemoryLabel() const { return m_ObjectMemoryLabel; }
    int32_t GetHandle() const { return m_Handle; }
    const core::string& GetPath() const { return m_Path; }
    const core::string& GetName() const { return m_Name; }
    void SetPathAndName(const core::string& path, const core::string& name);
    const core::string& GetSharedAssetsPath() const { return m_SharedAssetsPath; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    LoadState GetLoadState() const { return m_LoadState; }
    void SetLoadState(LoadState state) { m_LoadState = state; }

    // Slots 24 to 27 of the manager table; 0 for none.
    int32_t GetLevelManagerID(int32_t slot) const;
    void SetLevelManagerID(int32_t slot, int32_t instanceID);
    // Resolves the stored ID (loading it when needed); null for 0 or a slot outside.
    Object* GetLevelManager(int32_t slot) const;

    // At the front of the roots, unless the transform is already in a root list.
    void AddRoot(Transform& transform);
    static void RemoveRoot(Transform& transform);
    // Unlinks every root and clears its scene, destroying nothing.
    void DetachAllRoots();
    // Moves every root of `source` to the end of this scene's roots.
    void TakeRootsFrom(RuntimeScene& source);
    bool HasRoots() const { return !m_Roots.IsEmptyHead(); }
    void GetRoots(dynamic_array<Transform*>& roots) const;

private:
    template <typename T, typename... Args> friend T* EngineNew(MemoryLabel label, Args&&... args);
    template <typename T> friend void EngineDelete(T* object, MemoryLabel label);
    RuntimeScene(MemoryLabel objectLabel, const core::string& path, const core::string& sharedAssetsPath,
                 int32_t buildIndex);
    ~RuntimeScene();

    MemoryLabel m_ObjectMemoryLabel;
    std::atomic<int32_t> m_RefCount;
    int32_t m_Handle;
    core::string m_Path;
    core::string m_Name;
    core::string m_SharedAssetsPath;
    uint8_t m_Guid[16];
    int32_t m_BuildIndex;
    LoadState m_LoadState;
    int32_t m_LevelManagers[kLevelManagerCount];
    TransformSceneNode m_Roots;
};

// "Assets/Levels/Menu.orvix" gives "Menu".
core::string SceneNameFromPath(const core::string& path);
