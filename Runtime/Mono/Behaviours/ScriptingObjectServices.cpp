// Messages by name, destruction, searches and delayed calls requested by scripts.
#include "Runtime/Mono/Behaviours/ScriptingObjectServices.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/ScriptingPlayState.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Mono/Scripts/ScriptMethodLookupCache.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// The component count is read on each pass, because disabling a behaviour can run its OnDisable,
// and script code may change the components.
void DisableBehaviours(GameObject& gameObject)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Orvix::Component* component = gameObject.GetComponentAt(i))
            if (component->Is<Behaviour>())
                static_cast<Behaviour*>(component)->SetEnabled(false);
}

// Runs when a call queued by InvokeDelayedFromScripting comes due. The behaviour may have been
// destroyed since, hence the null test. The name is not freed here, since FreeName was registered
// for that.
int CallByName(Object* object, void* userData)
{
    if (object != nullptr && object->Is<MonoBehaviour>())
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
        if (behaviour->GetInstance() != nullptr)
            behaviour->CallMethodInactiveByName(static_cast<const char*>(userData));
    }
    return 1;
}

// Must stay the counterpart of the malloc in InvokeDelayedFromScripting.
void FreeName(void* userData)
{
    std::free(userData);
}

enum
{
    kHideFlagSkippedBySearches = 4,
};

// Scene objects in use: not hidden from searches, not from an asset file, on
// an active game object (scriptable objects have none and need none).
bool IsFoundByScripts(const Object& object)
{
    // The flag is tested as a bit, so hide flags of 5 (4 + 1) hide the object while 3 (2 + 1) do
    // not.
    if ((object.GetHideFlags() & kHideFlagSkippedBySearches) != 0 || object.IsPersistent())
        return false;
    if (object.Is<GameObject>())
        return static_cast<const GameObject&>(object).IsActive();
    // Has to come before the component test: a scriptable object is a MonoBehaviour too, but
    // without a game object it would be turned down there.
    if (object.Is<MonoBehaviour>() &&
        static_cast<const MonoBehaviour&>(object).GetScriptType() == kScriptTypeScriptableObject)
        return true;
    if (object.Is<Orvix::Component>())
    {
        const GameObject* gameObject = static_cast<const Orvix::Component&>(object).GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActive();
    }
    // Whatever is neither a game object nor a component has no active state to check and is
    // accepted.
    return true;
}
} // namespace

bool SendScriptingMessage(GameObject& gameObject, const char* name, ScriptingObjectPtr argument)
{
    // An inactive game object receives nothing, which the caller sees as false.
    if (!gameObject.IsActive())
        return false;
    // This is a warning and no refusal: the message is still sent.
    if ((GetRestrictedOperationFlags() & kDisallowSendMessage) != 0)
        LogMessage("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.", 0, "", 0,
                   kLogModeWarning, gameObject.GetInstanceID());
    // Kept aside because a receiver may destroy the game object, after which the reference can no
    // longer be asked for its ID.
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    // The count is read again after every call: receivers may add or remove components.
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvix::Component* component = gameObject.GetComponentAt(i);
        if (component == nullptr || !component->Is<MonoBehaviour>())
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
        if (!behaviour->IsInstanceAlive())
            continue;
        // A behaviour without such a method is passed over and does not count as a receiver.
        ScriptingMethodPtr method = FindMethodCached(behaviour->GetClass(), name);
        if (method == nullptr)
            continue;
        behaviour->InvokeMethodOrCoroutineChecked(method, argument);
        // The game object went away during the call, so neither it nor its components may be
        // touched again. The result is true because the behaviour just called did get the message.
        if (PPtrResolveInstanceID(gameObjectID) == nullptr)
            return true;
        received = true;
    }
    return received;
}

void DestroyObjectFromScripting(int32_t instanceID, float delay)
{
    if (!IsScriptingWorldPlaying())
    {
        LogMessage("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                   "really want to destroy something in edit mode. Since this will destroy objects permanently.",
                   0, "", 0, kLogModeError);
        return;
    }
    // An ID whose object is already gone is ignored without a message, so asking twice does no
    // harm.
    Object* object = PPtrResolveInstanceID(instanceID);
    if (object == nullptr)
        return;
    // With no delay, behaviours are disabled at once so that they get no more updates while the
    // destruction is pending. With a delay of, say, 2 they keep running until then.
    if (delay <= 0.0f)
    {
        // Destroying a single behaviour disables just that one; its game object and the other
        // components go on.
        if (object->Is<Behaviour>())
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->Is<GameObject>())
        {
            GameObject& gameObject = *static_cast<GameObject*>(object);
            DisableBehaviours(gameObject);
            // One level of children only; deeper ones go with the destruction.
            Orvix::Component* transform = gameObject.GetTransformComponent();
            if (transform != nullptr && transform->Is<Transform>())
            {
                Transform& parent = *static_cast<Transform*>(transform);
                for (uint32_t i = 0; i < parent.GetChildrenCount(); ++i)
                    if (GameObject* child = parent.GetChild(i).GetGameObjectPtr())
                        DisableBehaviours(*child);
            }
        }
    }
    if (CheckDestroyAllowed(object))
        ScheduleObjectDestruction(object, delay);
}

void DestroyImmediateFromScripting(Object* object, bool)
{
    // Shares the permission check with DestroyObjectFromScripting but not its playing test, so it
    // also works when the world is not playing.
    if (CheckDestroyAllowed(object))
        DestroyObjectImmediate(object, false);
}

// Searches in two steps: by native type first, then by managed class. The second step is needed
// because many script classes share one native type, so the native search alone would also return
// objects of unrelated scripts.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = GetScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
    {
        LogMessage("FindAllObjectsOfType: Invalid Type", 0, "", 0, kLogModeError);
        return nullptr;
    }
    const ObjectTypeInfo* type = FindNativeTypeForManagedClass(klass);
    if (type == nullptr)
    {
        LogMessage(FormatString("FindAllObjectsOfType: The type has to be derived from OrvixEngine.Object. Type is %s.",
                                GetScriptingClassName(klass))
                       .c_str(),
                   0, "", 0, kLogModeError);
        return nullptr;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(type, objects, true);
    dynamic_array<ScriptingObjectPtr> kept(kMemTempAlloc);
    for (Object* object : objects)
    {
        // Filtering comes before the wrapper is fetched, so that no managed wrapper is created for
        // an object that is dropped anyway.
        if (!IsFoundByScripts(*object))
            continue;
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
        // An object that yields no wrapper is left out, so the array holds no null entries.
        if (wrapper != nullptr && ScriptingClassIsSubclassOf(GetScriptingObjectClass(wrapper), klass))
            kept.push_back(wrapper);
    }
    // Created after filtering, so its length is exact. When nothing matches, the caller gets an
    // array of length zero; null is left for a bad type or a failed allocation.
    ScriptingArrayPtr array = CreateScriptingArray(klass, int32_t(sizeof(ScriptingObjectPtr)), int64_t(kept.size()));
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < kept.size(); ++i)
        SetScriptingArrayObjectElement(array, uint32_t(i), kept[i]);
    return array;
}

void InvokeDelayedFromScripting(MonoBehaviour& behaviour, const char* name, float delay)
{
    DelayedCallManager* delayed = GetDelayedCallManager();
    // Tested before the name is copied, so leaving here has nothing to free.
    if (delayed == nullptr || name == nullptr)
        return;
    // The caller's string may be gone when the call comes due, so the call gets its own copy. The
    // extra byte is the terminator: "Fire" has length 4 and copies 5 bytes.
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    std::memcpy(copy, name, length + 1);
    // The behaviour is named by instance ID and not by pointer, so it may be destroyed in the
    // meantime. The copy now belongs to the delayed call, which releases it through FreeName.
    delayed->CallDelayed(&CallByName, behaviour.GetInstanceID(), copy, &FreeName, 3, delay, 0.0f);
}
