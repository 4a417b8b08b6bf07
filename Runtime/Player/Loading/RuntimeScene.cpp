// Scene records: identity, level managers and the root-transform list.
#include "Runtime/Player/Loading/RuntimeScene.h"

#include <cstring>

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/References/PPtr.h"

// Keeps a scene's identity, the instance IDs of its level managers and the list of its root
// transforms. A record starts with one reference and destroys itself when the last one is
// released. Roots are linked through a node inside each transform, which also points back at its
// scene, so the list and that pointer have to change together.
core::string SceneNameFromPath(const core::string& path)
{
    return PathRemoveExtension(PathLastComponent(path));
}

RuntimeScene* RuntimeScene::Create(MemoryLabel objectLabel, const core::string& path,
                                   const core::string& sharedAssetsPath, int32_t buildIndex)
{
    return EngineNew<RuntimeScene>(kMemSceneManager, objectLabel, path, sharedAssetsPath, buildIndex);
}

RuntimeScene::RuntimeScene(MemoryLabel objectLabel, const core::string& path, const core::string& sharedAssetsPath,
                           int32_t buildIndex)
    : m_ObjectMemoryLabel(objectLabel), m_RefCount(1), m_Handle(Object::AllocateInstanceID()), m_Path(path),
      m_Name(SceneNameFromPath(path)), m_SharedAssetsPath(sharedAssetsPath), m_BuildIndex(buildIndex),
      m_LoadState(kUnloaded), m_Roots(nullptr)
{
    memset(m_Guid, 0, sizeof(m_Guid));
    for (int32_t& manager : m_LevelManagers)
        manager = 0;
    m_Roots.MakeEmptyHead();
}

RuntimeScene::~RuntimeScene()
{
    // Transforms outlive their scene record: they must not point at it.
    DetachAllRoots();
}

void RuntimeScene::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other threads' earlier writes visible before the deletion.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        EngineDelete(this, kMemSceneManager);
}

void RuntimeScene::SetPathAndName(const core::string& path, const core::string& name)
{
    m_Path = path;
    m_Name = name;
}

int32_t RuntimeScene::GetLevelManagerID(int32_t slot) const
{
    const int32_t index = slot - kFirstLevelManagerSlot;
    // Slots are numbered from kFirstLevelManagerSlot, so that slot is index 0. A slot outside the
    // range reads as 0, which GetLevelManager takes as no manager.
    return index >= 0 && index < kLevelManagerCount ? m_LevelManagers[index] : 0;
}

void RuntimeScene::SetLevelManagerID(int32_t slot, int32_t instanceID)
{
    const int32_t index = slot - kFirstLevelManagerSlot;
    // An ID for a slot outside the range is dropped silently.
    if (index >= 0 && index < kLevelManagerCount)
        m_LevelManagers[index] = instanceID;
}

Object* RuntimeScene::GetLevelManager(int32_t slot) const
{
    const int32_t instanceID = GetLevelManagerID(slot);
    return instanceID != 0 ? PPtrResolveInstanceID(instanceID) : nullptr;
}

void RuntimeScene::AddRoot(Transform& transform)
{
    TransformSceneNode& node = transform.GetSceneRootNode();
    // A transform already in a root list stays where it is, even if that list is another scene's;
    // it has to be removed there first.
    if (node.IsInList())
        return;
    // Inserting before the current first node puts the newest root in front: adding A and then B
    // gives B, A.
    node.InsertBefore(m_Roots.GetNext());
    transform.SetSceneInternal(this);
}

void RuntimeScene::RemoveRoot(Transform& transform)
{
    transform.RemoveFromSceneRootList();
}

void RuntimeScene::DetachAllRoots()
{
    // The back pointers are cleared while the nodes are still linked, since the walk needs the
    // links.
    for (TransformSceneNode* node = m_Roots.GetNext(); node != &m_Roots; node = node->GetNext())
        node->GetOwner()->SetSceneInternal(nullptr);
    m_Roots.DetachAll();
}

void RuntimeScene::TakeRootsFrom(RuntimeScene& source)
{
    // Done before the splice: afterwards the moved nodes could not be told from the roots this
    // scene already had.
    for (TransformSceneNode* node = source.m_Roots.GetNext(); node != &source.m_Roots; node = node->GetNext())
        node->GetOwner()->SetSceneInternal(this);
    m_Roots.SpliceAllFrom(source.m_Roots);
}

void RuntimeScene::GetRoots(dynamic_array<Transform*>& roots) const
{
    // Roots are appended in list order, after whatever the array already holds.
    for (TransformSceneNode* node = m_Roots.GetNext(); node != &m_Roots; node = node->GetNext())
        roots.push_back(node->GetOwner());
}
