// The game object layer's part of DestroyObjectImmediate and hierarchy destruction.
#include "Runtime/Objects/GameObjects/GameObjectDestruction.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/GameObjects/ComponentRequirements.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/ScriptingBridgeAccess.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/Registry/BatchDelete.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"

// Carries out immediate destruction of components and of whole game object hierarchies. The two
// registered handlers first refuse requests that would disturb a callback, a destruction or an
// activation walk in progress. A component is then deactivated, told of its end, detached and
// freed, with a check after each callback that it still exists. A hierarchy is deactivated, marked
// from the top down, cut from its parent, collected from the bottom up and deleted as one batch.
static const char kActivationRefusal[] = "Cannot destroy GameObject while it is being activated or deactivated.";
static const char kDestroyedTwiceMessage[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";

// The guards components and game objects share, in their order: callbacks that
// forbid immediate destruction, a destruction already under way, an activation walk.
static bool IsRefusedWhileBusy(const GameObject& gameObject, const char* restrictedMessage, int32_t restrictedID,
                               const char* activationMessage)
{
    if (GetRestrictedOperationFlags() & kDisallowImmediateDestroy)
    {
        ErrorStringObject(restrictedMessage, restrictedID);
        return true;
    }
    if (gameObject.IsBeingDestroyed())
    {
        ErrorString(kDestroyedTwiceMessage);
        return true;
    }
    if (gameObject.IsActivating())
    {
        ErrorStringObject(activationMessage, gameObject.GetInstanceID());
        return true;
    }
    return false;
}

// Compares the pointer without reading through it, so it can be asked about an object that may
// already be freed. The caller must have taken the ID beforehand.
static bool StillResolvesTo(int32_t instanceID, const Object* object)
{
    InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr && map->Find(instanceID) == object;
}

static void DestroyComponentImmediate(Object* object, bool allowRemovingRequiredComponents)
{
    Orvix::Component* component = static_cast<Orvix::Component*>(object);
    ScriptingBridgeAccess* bridge = GetScriptingBridgeAccess();
    if (bridge != nullptr && bridge->IsScriptBehaviourBeingDestroyed(*component))
    {
        ErrorString(kDestroyedTwiceMessage);
        return;
    }
    GameObject* gameObject = component->GetGameObjectPtr();
    // Without an owner there is no activation state to guard and no list to leave, so the
    // component is told and freed directly.
    if (gameObject == nullptr)
    {
        component->WillDestroy();
        DestroyAndFreeObject(component);
        return;
    }
    if (IsRefusedWhileBusy(*gameObject,
                           "Destroying components immediately is not permitted during physics trigger/contact, "
                           "animation event callbacks or OnValidate. You must use Destroy instead.",
                           component->GetInstanceID(),
                           "Cannot destroy Component while GameObject is being activated or deactivated."))
        return;
    core::string error;
    // The requirement check can be waived by the caller; the transform check below cannot.
    if (!allowRemovingRequiredComponents && !CanRemoveComponent(*component, &error))
    {
        ErrorStringObject(error.c_str(), component->GetInstanceID());
        return;
    }
    TransformAccess* access = GetTransformAccess();
    if (access != nullptr && access->GetTransformType() != nullptr &&
        component->IsDerivedFrom(access->GetTransformType()))
    {
        const char* className = component->GetTypeRecord()->className;
        core::string message =
            FormatString("Can't destroy %s component of '%s'. If you want to destroy the game object, please call "
                         "'Destroy' on the game object instead. Destroying the %s component is not allowed.",
                         className, gameObject->GetName(), className);
        ErrorStringObject(message.c_str(), component->GetInstanceID());
        return;
    }

    // Deactivation and the will-destroy step may run script code that destroys
    // the component already.
    const int32_t instanceID = component->GetInstanceID();
    if (gameObject->IsActive())
    {
        // An inactive game object skips this step, since its components are not active either.
        component->Deactivate(kDeactivateToDestroyComponent);
        if (!StillResolvesTo(instanceID, component))
            return;
    }
    component->WillDestroy();
    if (!StillResolvesTo(instanceID, component))
        return;
    // Looked up only now because the callbacks above may have added, removed or moved entries.
    const int32_t index = gameObject->GetComponentIndex(component);
    if (index == -1)
    {
        ErrorString("Component Removing internal failure");
        return;
    }
    // Detached before it is freed, so neither the list nor the receivers of the removal message
    // meet a dead pointer.
    gameObject->RemoveComponentAtIndex(index);
    DestroyAndFreeObject(component);
}

static void DestroyGameObjectImmediate(Object* object, bool allowRemovingRequiredComponents)
{
    (void)allowRemovingRequiredComponents;
    GameObject* gameObject = static_cast<GameObject*>(object);
    if (IsRefusedWhileBusy(*gameObject,
                           "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                           "animation event callbacks or OnValidate. You must use Destroy instead.",
                           gameObject->GetInstanceID(), kActivationRefusal))
        return;
    if (Orvix::Component* transform = gameObject->GetTransformComponent())
    {
        Orvix::Component* parent = GetTransformAccess()->GetParent(*transform);
        GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        // The mask strips the being-destroyed bit: a state of 20 becomes 4, which is
        // kDeactivatingChildren. In those two phases the parent is stepping through its child
        // list, and removing a child would shift it. In the component phases that loop has ended,
        // so the request may pass.
        const uint32_t phase =
            parentObject != nullptr ? (parentObject->GetActivationState() & kActivationPhaseMask) : 0;
        if (phase == kActivatingChildren || phase == kDeactivatingChildren)
        {
            ErrorStringObject("Cannot destroy GameObject while it's parent is being activated or deactivated.",
                              gameObject->GetInstanceID());
            return;
        }
    }
    DestroyGameObjectHierarchy(*gameObject);
}

void RegisterGameObjectDestroyHandlers()
{
    RegisterDestroyImmediateHandler(Orvix::Component::GetClassTypeRecord(), &DestroyComponentImmediate);
    RegisterDestroyImmediateHandler(GameObject::GetClassTypeRecord(), &DestroyGameObjectImmediate);
}

void UnregisterGameObjectDestroyHandlers()
{
    // The game object layer is the only one that installs handlers.
    ClearDestroyImmediateHandlers();
}

// Visits direct children; the callers recurse for the levels below. The child count is read again
// at each step, and children without a game object are passed over.
template <typename Visit> static void ForEachChild(GameObject& gameObject, const Visit& visit)
{
    Orvix::Component* transform = gameObject.GetTransformComponent();
    if (transform == nullptr)
        return;
    TransformAccess* access = GetTransformAccess();
    for (int32_t i = 0; i < access->GetChildCount(*transform); ++i)
    {
        Orvix::Component* child = access->GetChild(*transform, i);
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            visit(*child->GetGameObjectPtr());
    }
}

// Goes from parent to children, so an object is marked before its descendants are. The total
// counts one for the object plus its list entries: a root with 3 components and two children with
// 1 each gives 4 + 2 + 2 = 8.
static void PrepareForDestruction(GameObject& gameObject, size_t& total)
{
    // The caller checked the hierarchy beforehand, but hooks and WillDestroy calls run during this
    // pass can start new walks. A refused object adds nothing to the total, and its children are
    // not visited.
    if (gameObject.IsActivating())
    {
        ErrorStringObject(kActivationRefusal, gameObject.GetInstanceID());
        return;
    }
    if (WillDestroyGameObjectHook hook = GetWillDestroyGameObjectHook())
        hook(&gameObject);
    gameObject.WillDestroyGameObject();
    total += size_t(gameObject.GetComponentCount()) + 1;
    ForEachChild(gameObject, [&total](GameObject& child) { PrepareForDestruction(child, total); });
}

// Children precede their parent and components precede their game object. Null entries are skipped
// here although the total counted them, so the total can exceed the number collected.
static void CollectForDestruction(GameObject& gameObject, dynamic_array<Object*>& objects)
{
    ForEachChild(gameObject, [&objects](GameObject& child) { CollectForDestruction(child, objects); });
    if (gameObject.IsActivating())
    {
        ErrorStringObject(kActivationRefusal, gameObject.GetInstanceID());
        return;
    }
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Orvix::Component* component = gameObject.GetComponentAt(i))
            objects.push_back(component);
    }
    objects.push_back(&gameObject);
}

// Tests the object itself before its descendants and returns the first busy one, or null if the
// hierarchy is idle.
static GameObject* FindMemberInActivation(GameObject& gameObject)
{
    if (gameObject.IsActivating())
        return &gameObject;
    GameObject* found = nullptr;
    ForEachChild(gameObject,
                 [&found](GameObject& child)
                 {
                     if (found == nullptr)
                         found = FindMemberInActivation(child);
                 });
    return found;
}

static void QueueForDeletion(BatchDelete& batch, Object* object)
{
    // A persistent object is released from persistence before it joins the batch.
    if (object->IsPersistent())
    {
        if (ObjectPersistence* persistence = GetObjectPersistence())
            persistence->MakeObjectUnpersistent(object->GetInstanceID(), 1);
    }
    AddToBatchDelete(batch, object);
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    // Refusing a member half way would leave it alive in no scene, or under a
    // freed parent: the whole hierarchy is checked before anything changes.
    if (GameObject* busy = FindMemberInActivation(gameObject))
    {
        ErrorStringObject(kActivationRefusal, busy->GetInstanceID());
        return;
    }
    // Runs before the objects are marked, so components are deactivated while their game objects
    // are not yet flagged as being destroyed. The mode tells them that the whole game object is
    // going.
    gameObject.Deactivate(kDeactivateToDestroyGameObject);

    size_t total = 0;
    PrepareForDestruction(gameObject, total);
    // Detaching waits until WillDestroy has run, so those calls still find the hierarchy joined to
    // its parent.
    if (Orvix::Component* transform = gameObject.GetTransformComponent())
        GetTransformAccess()->DetachFromHierarchy(*transform);
    // Zero means that the root itself was refused during preparation, as an accepted root counts
    // at least 1.
    if (total == 0)
        return;

    // Collected first: destroying a transform changes the child lists the walk reads.
    dynamic_array<Object*> objects(kMemTempAlloc);
    objects.reserve(total);
    CollectForDestruction(gameObject, objects);
    BatchDelete batch;
    CreateBatchDelete(batch, total);
    // Queueing comes after the collecting walk has ended, and the objects are deleted together by
    // the commit.
    for (Object* object : objects)
        QueueForDeletion(batch, object);
    CommitBatchDelete(batch);
}
