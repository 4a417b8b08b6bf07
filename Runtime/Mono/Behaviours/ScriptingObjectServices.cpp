// Messages by name, destruction and delayed calls requested by scripts.
#include "Runtime/Mono/Behaviours/ScriptingObjectServices.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/ScriptingPlayState.h"
#include "Runtime/Mono/Scripts/ScriptMethodLookupCache.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
void DisableBehaviours(GameObject& gameObject)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Orvix::Component* component = gameObject.GetComponentAt(i))
            if (component->Is<Behaviour>())
                static_cast<Behaviour*>(component)->SetEnabled(false);
}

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

void FreeName(void* userData)
{
    std::free(userData);
}
} // namespace

bool SendScriptingMessage(GameObject& gameObject, const char* name, ScriptingObjectPtr argument)
{
    if (!gameObject.IsActive())
        return false;
    if ((GetRestrictedOperationFlags() & kDisallowSendMessage) != 0)
        LogMessage("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.", 0, "", 0,
                   kLogModeWarning, gameObject.GetInstanceID());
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
        ScriptingMethodPtr method = FindMethodCached(behaviour->GetClass(), name);
        if (method == nullptr)
            continue;
        behaviour->InvokeMethodOrCoroutineChecked(method, argument);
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
    Object* object = PPtrResolveInstanceID(instanceID);
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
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
    ScheduleObjectDestruction(object, delay);
}

void InvokeDelayedFromScripting(MonoBehaviour& behaviour, const char* name, float delay)
{
    DelayedCallManager* delayed = GetDelayedCallManager();
    if (delayed == nullptr || name == nullptr)
        return;
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    std::memcpy(copy, name, length + 1);
    delayed->CallDelayed(&CallByName, behaviour.GetInstanceID(), copy, &FreeName, 3, delay, 0.0f);
}
