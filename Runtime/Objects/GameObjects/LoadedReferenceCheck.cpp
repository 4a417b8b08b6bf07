// The reference check of freshly read objects: types of references, the game objects' component
// lists, the transforms' tree links (through the transform layer), and the components left alone.
#include "Runtime/Objects/GameObjects/LoadedReferenceCheck.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ObjectTypeInfo.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"

// Repairs the links among the objects waiting in an awake queue, in passes that build on each
// other. CheckLoadedReferences first nulls references of the wrong type, then trims the component
// lists, detaches components that no listed game object holds as well as surplus transforms, hands
// the tree links to the transform layer, and finally destroys what was detached.
// LoadedReferenceCheck carries the state the passes share: a sorted array of loaded instance IDs,
// searched by halves, and the IDs already reported. The order matters, since later passes use
// pointers and lists without repeating the earlier tests.
LoadedReferenceCheck::LoadedReferenceCheck(const AwakeFromLoadQueue& queue, LoadedFileNameFunction fileName,
                                           void* userData)
    : m_Loaded(kMemTempAlloc), m_Reported(kMemTempAlloc), m_FileName(fileName), m_UserData(userData)
{
    m_Loaded.reserve(queue.GetCount());
    for (int32_t list = 0; list < AwakeFromLoadQueue::kGroupCount; ++list)
        for (const AwakeFromLoadQueue::Item& item : queue.GetList(list))
            if (item.object != nullptr)
                m_Loaded.push_back(item.instanceID);
    std::sort(m_Loaded.begin(), m_Loaded.end());
}

bool LoadedReferenceCheck::IsLoadedWith(const Object* object) const
{
    return object != nullptr && std::binary_search(m_Loaded.begin(), m_Loaded.end(), object->GetInstanceID());
}

void LoadedReferenceCheck::Exclude(const Object& object)
{
    // Erasing in place keeps the array sorted, which the binary search in IsLoadedWith relies on.
    // An ID that is not there, such as one excluded before, changes nothing.
    int32_t* found = std::lower_bound(m_Loaded.begin(), m_Loaded.end(), object.GetInstanceID());
    if (found != m_Loaded.end() && *found == object.GetInstanceID())
        m_Loaded.erase(found);
}

void LoadedReferenceCheck::ReportCut(const Object& object, const char* reason)
{
    const int32_t id = object.GetInstanceID();
    if (std::find(m_Reported.begin(), m_Reported.end(), id) != m_Reported.end())
        return;
    // The ID is remembered on the first call, so an object that is cut in several passes, or seen
    // by both runs of ReferenceTypeCheck, gives one error.
    m_Reported.push_back(id);
    core::string file;
    int64_t localID = 0;
    if (m_FileName == nullptr || !m_FileName(object, m_UserData, file, localID))
        file = "(no file)";
    const core::string message =
        FormatString("The file '%s' is damaged: %s '%s' (object %lld) %s; the reference was cut.", file.c_str(),
                     object.GetTypeRecord()->className, object.GetName(), static_cast<long long>(localID), reason);
    ErrorStringObject(message.c_str(), id);
}

namespace
{
Object* FindLiveObject(int32_t instanceID)
{
    ObjectRegistryAutoLock lock;
    const InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr ? map->Find(instanceID) : nullptr;
}

// Answers every reference unchanged but those whose live target is not of the reference's type,
// which become null. Targets not loaded yet are left to the load that reads them.
class ReferenceTypeCheck : public GenerateIDFunctor
{
public:
    ReferenceTypeCheck(Object& referrer, LoadedReferenceCheck& check) : m_Referrer(referrer), m_Check(check) {}

    // Drives the referrer's own remap transfer, which asks GenerateInstanceID about its
    // references. With cut false the answers are only looked at; with cut true they are written
    // into the object.
    void Run(bool cut)
    {
        InstanceIDRemapTransfer transfer(this, cut);
        // Set only for the length of the visit, because it points to a local transfer;
        // GenerateInstanceID reads the expected type of the current reference from it.
        m_Transfer = &transfer;
        m_Referrer.TransferInstanceIDRemap(transfer);
        m_Transfer = nullptr;
    }
    bool FoundMismatch() const { return m_Mismatch; }

    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags) override
    {
        const ObjectTypeInfo* type = m_Transfer != nullptr ? m_Transfer->GetReferenceType() : nullptr;
        if (instanceID == 0 || type == nullptr)
            return instanceID;
        const Object* target = FindLiveObject(instanceID);
        if (target == nullptr || target->IsDerivedFrom(type))
            return instanceID;
        m_Mismatch = true;
        const core::string reason =
            FormatString("refers to a %s where a %s belongs", target->GetTypeRecord()->className, type->className);
        m_Check.ReportCut(m_Referrer, reason.c_str());
        return 0;
    }

private:
    Object& m_Referrer;
    LoadedReferenceCheck& m_Check;
    InstanceIDRemapTransfer* m_Transfer = nullptr;
    bool m_Mismatch = false;
};

// Only an object with a wrong reference is visited again, writing the answers back: the others keep
// their state exactly as read.
void CutMistypedReferences(Object& object, LoadedReferenceCheck& check)
{
    ReferenceTypeCheck detect(object, check);
    detect.Run(false);
    if (!detect.FoundMismatch())
        return;
    ReferenceTypeCheck cut(object, check);
    cut.Run(true);
}

// Finds duplicates by looking only at earlier entries, so the first listing of a component
// survives: with A, B, A, indices 0 and 1 answer false and index 2 answers true.
bool ListedBefore(const GameObject::ComponentList& list, size_t index)
{
    for (size_t i = 0; i < index; ++i)
        if (list[i].component == list[index].component)
            return true;
    return false;
}

void CutForeignComponents(GameObject& gameObject, LoadedReferenceCheck& check)
{
    GameObject::ComponentList& list = gameObject.GetComponentListInternal();
    size_t i = 0;
    while (i < list.size())
    {
        const Orvix::Component* component = list[i].component;
        if (component != nullptr && check.IsLoadedWith(component) && component->GetGameObjectPtr() == &gameObject &&
            !ListedBefore(list, i))
        {
            ++i;
            continue;
        }
        check.ReportCut(gameObject,
                        "lists a component that is missing, of another file or of another game object, or twice");
        // The index stays put after an erase, since the next entry has moved into this place.
        list.erase(list.begin() + i);
    }
}

// A game object keeps its first transform; the others leave it.
void CutExtraTransforms(GameObject& gameObject, const ObjectTypeInfo* transformType, LoadedReferenceCheck& check,
                        dynamic_array<Orvix::Component*>& detached)
{
    GameObject::ComponentList& list = gameObject.GetComponentListInternal();
    bool found = false;
    size_t i = 0;
    while (i < list.size())
    {
        Orvix::Component* component = list[i].component;
        // Entries are read without a null test, so CutForeignComponents must have run on this
        // list. For transform T1, another component C and transform T2, the first two are kept,
        // while T2 is erased, loses its link back and joins the detached ones.
        if (!component->IsDerivedFrom(transformType) || !found)
        {
            found = found || component->IsDerivedFrom(transformType);
            ++i;
            continue;
        }
        check.ReportCut(gameObject, "has more than one transform");
        list.erase(list.begin() + i);
        component->SetGameObjectInternal(nullptr);
        detached.push_back(component);
    }
}
} // namespace

void CheckLoadedReferences(AwakeFromLoadQueue& queue, LoadedReferenceScope scope, LoadedFileNameFunction fileName,
                           void* userData)
{
    LoadedReferenceCheck check(queue, fileName, userData);
    // The pointers are copied out so that the passes walk a fixed array and the queue can lose
    // entries at the end.
    dynamic_array<Object*> objects(kMemTempAlloc);
    for (int32_t list = 0; list < AwakeFromLoadQueue::kGroupCount; ++list)
        for (const AwakeFromLoadQueue::Item& item : queue.GetList(list))
            if (item.object != nullptr)
                objects.push_back(item.object);
    for (Object* object : objects)
        CutMistypedReferences(*object, check);
    // With part of a file, a correct link to an object outside the queue would look foreign, so
    // the membership passes are skipped.
    if (scope != LoadedReferenceScope::kWholeFile)
        return;

    const ObjectTypeInfo* componentType = Orvix::Component::GetClassTypeRecord();
    const ObjectTypeInfo* gameObjectType = GameObject::GetClassTypeRecord();
    TransformAccess* access = GetTransformAccess();
    // Without a transform layer the type is null and the transform passes further down are
    // skipped; component lists and links back are still checked.
    const ObjectTypeInfo* transformType = access != nullptr ? access->GetTransformType() : nullptr;
    // All lists are trimmed before any component is examined, because a component may come earlier
    // in the queue than the game object whose list decides whether it stays.
    for (Object* object : objects)
        if (object->IsDerivedFrom(gameObjectType))
            CutForeignComponents(*static_cast<GameObject*>(object), check);

    // Every component left in a list now names its game object back.
    dynamic_array<Orvix::Component*> detached(kMemTempAlloc);
    for (Object* object : objects)
    {
        if (!object->IsDerivedFrom(componentType))
            continue;
        Orvix::Component& component = *static_cast<Orvix::Component*>(object);
        GameObject* gameObject = component.GetGameObjectPtr();
        // A component stays only when its game object is part of the load and lists it;
        // GetComponentIndex answers -1 for one that is not in the list.
        if (gameObject != nullptr && check.IsLoadedWith(gameObject) && gameObject->GetComponentIndex(&component) != -1)
            continue;
        check.ReportCut(component, gameObject != nullptr ? "names a game object that does not hold it"
                                                         : "belongs to no game object");
        component.SetGameObjectInternal(nullptr);
        detached.push_back(&component);
    }
    if (transformType != nullptr)
    {
        for (Object* object : objects)
            if (object->IsDerivedFrom(gameObjectType))
                CutExtraTransforms(*static_cast<GameObject*>(object), transformType, check, detached);
    }
    // Excluded ahead of the transform pass, so IsLoadedWith keeps detached transforms out of the
    // first array and they reach the transform layer only through the second.
    for (Orvix::Component* component : detached)
        check.Exclude(*component);

    if (transformType != nullptr)
    {
        dynamic_array<Orvix::Component*> transforms(kMemTempAlloc);
        dynamic_array<Orvix::Component*> detachedTransforms(kMemTempAlloc);
        for (Object* object : objects)
            if (object->IsDerivedFrom(transformType) && check.IsLoadedWith(object))
                transforms.push_back(static_cast<Orvix::Component*>(object));
        for (Orvix::Component* component : detached)
            if (component->IsDerivedFrom(transformType))
                detachedTransforms.push_back(component);
        access->CheckLoadedLinks(transforms, detachedTransforms, check);
        // A game object that lost its only transform gets a new one, as the consistency repair gives it.
        for (Object* object : objects)
        {
            if (!object->IsDerivedFrom(gameObjectType))
                continue;
            GameObject& gameObject = *static_cast<GameObject*>(object);
            if (gameObject.GetTransformComponent() == nullptr)
            {
                check.ReportCut(gameObject, "has no transform");
                gameObject.EnsureSingleTransform();
            }
        }
    }

    // What belongs to no game object never awakes.
    for (Orvix::Component* component : detached)
    {
        // Destruction comes last, because the transform layer was handed pointers to some of these
        // components. The queue entry is removed first, while the object can still be read, so
        // that no entry is left pointing at freed memory.
        queue.Remove(*component);
        DestroyAndFreeObject(component);
    }
}
