// Class lists and the awakening orders of loaded, cloned and activated objects.
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/ScriptingBridgeAccess.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

AwakeFromLoadQueue::AwakeFromLoadQueue(MemoryLabel label)
    : m_Resolved(false), m_Transform(nullptr), m_MonoBehaviour(nullptr), m_Animator(nullptr), m_Rigidbody(nullptr),
      m_Rigidbody2D(nullptr), m_Collider2D(nullptr), m_Canvas(nullptr), m_Material(nullptr), m_Shader(nullptr),
      m_Texture(nullptr), m_LastType(nullptr), m_LastGroup(kOtherGroup)
{
    for (int i = 0; i < kGroupCount; ++i)
        m_Groups[i] = dynamic_array<Item>(label);
}

void AwakeFromLoadQueue::ResolveClassRecords()
{
    // Classes of other subsystems are known here by name only; a class this
    // build does not register simply never matches.
    if (m_Resolved)
        return;
    m_Resolved = true;
    if (TransformAccess* access = GetTransformAccess())
        m_Transform = access->GetTransformType();
    m_MonoBehaviour = FindTypeByName("MonoBehaviour");
    m_Animator = FindTypeByName("Animator");
    m_Rigidbody = FindTypeByName("Rigidbody");
    m_Rigidbody2D = FindTypeByName("Rigidbody2D");
    m_Collider2D = FindTypeByName("Collider2D");
    m_Canvas = FindTypeByName("Canvas");
    m_Material = FindTypeByName("Material");
    m_Shader = FindTypeByName("Shader");
    m_Texture = FindTypeByName("Texture");
}

static bool DerivesFrom(const ObjectTypeInfo* type, const ObjectTypeInfo* base)
{
    return base != nullptr && type->IsDerivedFrom(base);
}

int32_t AwakeFromLoadQueue::GetGroupOf(const ObjectTypeInfo* type)
{
    ResolveClassRecords();
    if (DerivesFrom(type, m_Transform))
        return kTransformGroup;
    if (type == m_MonoBehaviour)
        return kScriptGroup;
    if (type == GameObject::GetClassTypeRecord())
        return kGameObjectGroup;
    if (type == m_Animator)
        return kAnimatorGroup;
    if (type == m_Rigidbody || type == m_Rigidbody2D)
        return kBodyGroup;
    if (DerivesFrom(type, m_Collider2D))
        return kCollider2DGroup;
    if (type == m_Canvas)
        return kCanvasGroup;
    if (DerivesFrom(type, Orvix::Component::GetClassTypeRecord()))
        return kComponentGroup;
    if (DerivesFrom(type, GameManager::GetClassTypeRecord()))
        return kManagerGroup;
    if (type == m_Material)
        return kMaterialGroup;
    if (type == m_Shader)
        return kShaderGroup;
    if (DerivesFrom(type, m_Texture))
        return kTextureGroup;
    return kOtherGroup;
}

void AwakeFromLoadQueue::Add(Object& object)
{
    const ObjectTypeInfo* type = object.GetTypeRecord();
    // Loaded objects come in runs of one class: the class tests run once per run.
    if (type != m_LastType)
    {
        m_LastType = type;
        m_LastGroup = GetGroupOf(type);
    }
    m_Groups[m_LastGroup].push_back(Item{&object, object.GetInstanceID(), type});
}

void AwakeFromLoadQueue::Remove(const Object& object)
{
    for (dynamic_array<Item>& items : m_Groups)
        items.erase(std::remove_if(items.begin(), items.end(), [&](const Item& item) { return item.object == &object; }),
                    items.end());
}

void AwakeFromLoadQueue::Reserve(size_t n)
{
    for (int i = kGameObjectGroup; i < kGroupCount; ++i)
        m_Groups[i].reserve(n);
}

// A loaded scene's objects lie far apart in memory and each is touched once per pass, as is its
// entry in the instance-ID map: asking for the ones a few items ahead overlaps the waits.
static void PrefetchObjectAhead(const dynamic_array<AwakeFromLoadQueue::Item>& items, size_t i,
                                const InstanceIDMap* map)
{
    const size_t kDistance = 8;
    if (i + kDistance < items.size())
    {
        __builtin_prefetch(items[i + kDistance].object);
        if (map != nullptr)
            map->Prefetch(items[i + kDistance].instanceID);
    }
}

void AwakeFromLoadQueue::RegisterObjectInstanceIDs()
{
    ObjectRegistryAutoLock lock;
    const InstanceIDMap* map = GetInstanceIDMap();
    for (int group = 0; group < kGroupCount; ++group)
    {
        const dynamic_array<Item>& items = m_Groups[group];
        for (size_t i = 0; i < items.size(); ++i)
        {
            PrefetchObjectAhead(items, i, map);
            Object::RegisterInstanceIDNoLock(items[i].object);
        }
    }
}

void AwakeFromLoadQueue::AwakeItem(const Item& item, int32_t mode)
{
    if (Object* object = PPtrResolveInstanceID(item.instanceID))
        object->AwakeAfterLoad(mode);
}

// Ascending instance ID, equal IDs in list order. Lists filled from a loader's queue mostly come
// ascending or strictly descending already; those take one pass instead of a sort.
static void SortByInstanceID(dynamic_array<AwakeFromLoadQueue::Item>& items)
{
    if (items.size() < 2)
        return;
    bool ascending = true, descending = true;
    for (size_t i = 1; i < items.size() && (ascending || descending); ++i)
    {
        ascending = ascending && items[i - 1].instanceID <= items[i].instanceID;
        descending = descending && items[i - 1].instanceID > items[i].instanceID;
    }
    if (ascending)
        return;
    if (descending)
    {
        std::reverse(items.begin(), items.end());
        return;
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const AwakeFromLoadQueue::Item& a, const AwakeFromLoadQueue::Item& b)
                     { return a.instanceID < b.instanceID; });
}

void AwakeFromLoadQueue::PersistentManagerAwakeSingleQueue(int32_t list, int32_t mode)
{
    dynamic_array<Item>& items = m_Groups[list];
    SortByInstanceID(items);
    // Game objects awaken before their components: a message now would reach
    // components that are not awake yet.
    const bool restrict = list == kGameObjectGroup;
    const uint32_t previous = restrict ? SetRestrictedOperationFlags(kDisallowSendMessage) : 0;
    // An awake may destroy later items; the list itself does not change.
    const InstanceIDMap* map = GetInstanceIDMap();
    for (size_t i = 0; i < items.size(); ++i)
    {
        PrefetchObjectAhead(items, i, map);
        AwakeItem(items[i], mode);
    }
    if (restrict)
        SetRestrictedOperationFlags(previous);
}

void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad()
{
    for (int list = 0; list < kGroupCount; ++list)
        PersistentManagerAwakeSingleQueue(list, kAwakeLoadedFromFile);
}

size_t AwakeFromLoadQueue::GetCount() const
{
    size_t count = 0;
    for (int i = 0; i < kGroupCount; ++i)
        count += m_Groups[i].size();
    return count;
}

void AwakeFromLoadQueue::AwakeFromLoad(int32_t mode)
{
    dynamic_array<Item>& scripts = m_Groups[kScriptGroup];
    if (scripts.size() > 1)
    {
        const ScriptingBridgeAccess* bridge = GetScriptingBridgeAccess();
        struct Keyed
        {
            int32_t order;
            Item item;
        };
        dynamic_array<Keyed> keyed(kMemTempAlloc);
        keyed.reserve(scripts.size());
        for (const Item& item : scripts)
            keyed.push_back(Keyed{bridge != nullptr ? bridge->GetScriptExecutionOrder(*item.object) : 0, item});
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const Keyed& a, const Keyed& b)
                         {
                             if (a.order != b.order)
                                 return a.order < b.order;
                             return a.item.instanceID > b.item.instanceID;
                         });
        for (size_t i = 0; i < keyed.size(); ++i)
            scripts[i] = keyed[i].item;
    }

    for (int group = 0; group < kGroupCount; ++group)
    {
        // An awake may queue nothing here, but it may destroy later items.
        for (size_t i = 0; i < m_Groups[group].size(); ++i)
            AwakeItem(m_Groups[group][i], mode);
    }
}
