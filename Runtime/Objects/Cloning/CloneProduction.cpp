// Producing the clones: one empty object per source, and for a game object
// hierarchy new game objects with their component lists and a new transform
// hierarchy copied element by element, linked to the new transforms.
#include "Runtime/Objects/Cloning/CloneProduction.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"

static const size_t kInitialRemapCapacity = 64;

static CloneScriptCopyFunction s_ScriptCopy = nullptr;

CloneScriptCopyFunction SetCloneScriptCopyFunction(CloneScriptCopyFunction function)
{
    CloneScriptCopyFunction previous = s_ScriptCopy;
    s_ScriptCopy = function;
    return previous;
}

// An empty object of exactly the source's class; the registry lock is held.
static Object* ProduceClone(Object& source)
{
    const ObjectTypeInfo* type = source.GetTypeRecord();
    Object* clone = Object::Produce(Object::GetClassTypeRecord(), type, 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    if (clone == nullptr)
    {
        ErrorStringObject(
            FormatString("Cloning failed: could not produce an object of class %s", type->className).c_str(),
            source.GetInstanceID());
        return nullptr;
    }
    if (s_ScriptCopy != nullptr)
        s_ScriptCopy(*clone, source);
    return clone;
}

// A new game object with clones of all the source's components, in list
// order. With a source transform, its clone is handed back through
// cloneTransform. False when something could not be produced.
static bool ProduceGameObjectClone(GameObject& source, const Transform* sourceTransform, TempRemapTable& table,
                                   Transform*& cloneTransform)
{
    cloneTransform = nullptr;
    GameObject* clone =
        static_cast<GameObject*>(Object::Produce(GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(), 0,
                                                 kMemBaseObject, kCreateObjectDefaultNoLock));
    if (clone == nullptr)
    {
        ErrorStringObject("Cloning failed: could not produce a game object", source.GetInstanceID());
        return false;
    }
    table.Add(source.GetInstanceID(), clone->GetInstanceID());
    clone->CopyBasicState(source);

    const GameObject::ComponentList& sourceList = source.GetComponentList();
    GameObject::ComponentList& list = clone->GetComponentListInternal();
    list.reserve(sourceList.size());
    for (const ComponentPair& pair : sourceList)
    {
        if (pair.component == nullptr)
            continue;
        Orvix::Component* component = static_cast<Orvix::Component*>(ProduceClone(*pair.component));
        if (component == nullptr)
            return false;
        list.push_back(ComponentPair{pair.typeIndex, component});
        component->SetGameObjectInternal(clone);
        table.Add(pair.component->GetInstanceID(), component->GetInstanceID());
        if (pair.component == sourceTransform)
            cloneTransform = static_cast<Transform*>(component);
    }
    if (sourceTransform != nullptr && cloneTransform == nullptr)
    {
        ErrorStringObject("Cloning failed: the transform is missing from its game object's components",
                          source.GetInstanceID());
        return false;
    }
    return true;
}

// The clone that takes a transform's slot in the new hierarchy; null when
// something could not be produced.
static Transform* ProduceSlotClone(Transform& sourceTransform, TempRemapTable& table)
{
    Transform* cloneTransform = nullptr;
    if (GameObject* source = sourceTransform.GetGameObjectPtr())
        return ProduceGameObjectClone(*source, &sourceTransform, table, cloneTransform) ? cloneTransform : nullptr;
    // A transform without a game object is copied alone.
    Object* clone = ProduceClone(sourceTransform);
    if (clone != nullptr)
        table.Add(sourceTransform.GetInstanceID(), clone->GetInstanceID());
    return static_cast<Transform*>(clone);
}

// Children before parents, so a transform never frees a hierarchy its children still use.
static void DestroyProducedClones(TempRemapTable& table)
{
    for (size_t i = table.size(); i-- > 0;)
        DestroyAndFreeObjectNoLock(Object::IDToPointer(table[i].clone));
    table.Clear();
}

// The subtree of root, copied into a new hierarchy in depth-first order.
static bool CloneGameObjectHierarchy(Transform& root, TempRemapTable& table)
{
    root.EnsureHierarchy();
    const TransformHierarchy& source = *root.GetHierarchy();
    const uint32_t count = source.m_SubtreeSizes[root.GetElementIndex()];
    TransformHierarchy* hierarchy = CreateTransformHierarchy(count, kMemTransform);
    TransformHierarchy::CopySubtreeToNew(source, root.GetElementIndex(), *hierarchy, 0, true);

    // The copied slots still name the source transforms.
    ENGINE_ALLOC_TEMP(sourceTransforms, Transform*, count);
    ENGINE_ALLOC_TEMP(slotBySourceIndex, int32_t, source.m_Capacity);
    for (int32_t slot = 0; slot != -1; slot = hierarchy->m_Next[slot])
    {
        Transform* sourceTransform = hierarchy->m_Transforms[slot];
        sourceTransforms[slot] = sourceTransform;
        slotBySourceIndex[sourceTransform->GetElementIndex()] = slot;
        Transform* clone = ProduceSlotClone(*sourceTransform, table);
        if (clone == nullptr)
        {
            FreeTransformHierarchy(hierarchy);
            return false;
        }
        hierarchy->m_Transforms[slot] = clone;
    }

    hierarchy->m_ParentIndices[0] = -1;
    for (uint32_t slot = 1; slot < count; ++slot)
        hierarchy->m_ParentIndices[slot] = slotBySourceIndex[sourceTransforms[slot]->GetParent()->GetElementIndex()];
    TransformHierarchy::RebindClonedTransforms(*hierarchy, sourceTransforms, slotBySourceIndex, 0);
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(*hierarchy);
    return true;
}

// The game object whose hierarchy is copied: the source itself or the game
// object its component sits on; null for anything else.
static GameObject* FindRootGameObject(Object& source)
{
    if (GameObject* gameObject = dynamic_object_cast<GameObject>(&source))
        return gameObject;
    if (Orvix::Component* component = dynamic_object_cast<Orvix::Component>(&source))
        return component->GetGameObjectPtr();
    return nullptr;
}

bool CollectAndProduceClones(Object& source, TempRemapTable& table)
{
    table.Reserve(kInitialRemapCapacity);
    bool produced = true;
    {
        ObjectRegistryAutoLock lock;
        GameObject* rootGameObject = FindRootGameObject(source);
        Transform* rootTransform = rootGameObject != nullptr
                                       ? dynamic_object_cast<Transform>(rootGameObject->GetTransformComponent())
                                       : nullptr;
        Transform* unused = nullptr;
        if (rootTransform != nullptr)
            produced = CloneGameObjectHierarchy(*rootTransform, table);
        else if (rootGameObject != nullptr)
            produced = ProduceGameObjectClone(*rootGameObject, nullptr, table, unused);
        else if (Object* clone = ProduceClone(source))
            table.Add(source.GetInstanceID(), clone->GetInstanceID());
        else
            produced = false;
        if (!produced)
            DestroyProducedClones(table);
    }
    table.Sort();
    return produced;
}
