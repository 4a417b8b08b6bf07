// OrvixEngine.Component's and OrvixEngine.Behaviour's internal calls.
#include "Runtime/Mono/Behaviours/ComponentQueries.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
// Index 0 of the component list is taken as the transform without a type check, so code that adds
// or reorders components has to keep the transform first. A game object with no components gives
// null.
ScriptingObjectPtr Component_Get_Custom_PropTransform(ScriptingObjectPtr self)
{
    GameObject* gameObject = GetNativeOrRaise<Orvix::Component>(self).GetGameObjectPtr();
    // A detached component raises here, while get_gameObject returns null for the same state.
    if (gameObject == nullptr)
        RaiseOrvixException("The component is not attached to any game object!");
    Orvix::Component* transform = gameObject->GetComponentCount() > 0 ? gameObject->GetComponentAt(0) : nullptr;
    return transform != nullptr ? GetOrCreateScriptingWrapper(transform) : nullptr;
}

ScriptingObjectPtr Component_Get_Custom_PropGameObject(ScriptingObjectPtr self)
{
    GameObject* gameObject = GetNativeOrRaise<Orvix::Component>(self).GetGameObjectPtr();
    return gameObject != nullptr ? GetOrCreateScriptingWrapper(gameObject) : nullptr;
}

// The found component goes into the pointer-sized slot that ends at the given address; null there
// before any exception.
void Component_CUSTOM_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* slotEnd)
{
    // Index -1 steps back one pointer from the end address: with 8-byte pointers, an end of 0x1008
    // puts the slot at 0x1000.
    ScriptingObjectPtr& slot = static_cast<ScriptingObjectPtr*>(slotEnd)[-1];
    slot = nullptr;
    // The non-raising lookup lets a missing native object and a missing game object end in the
    // same null reference exception.
    Orvix::Component* component = GetNativeOrNull<Orvix::Component>(self);
    if (component == nullptr || component->GetGameObjectPtr() == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    if (type == nullptr)
        RaiseArgumentException("Type cannot be null.");
    // The game object pointer is dereferenced unchecked, which relies on the raise calls above not
    // returning.
    slot = GetComponentOfType(*component->GetGameObjectPtr(), GetScriptingClassFromSystemType(type));
}

void Component_CUSTOM_GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                   ScriptingObjectPtr resultList)
{
    // The type is checked before the game object, the reverse of GetComponentFastPath: a detached
    // component asked with a null type raises the argument exception here and the null reference
    // exception there.
    Orvix::Component& component = GetNativeOrRaise<Orvix::Component>(self);
    if (type == nullptr)
        RaiseArgumentException("Type cannot be null.");
    if (component.GetGameObjectPtr() == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    // The matches reach the caller through resultList, so the query's return value is dropped.
    // Fields not set here keep ComponentQuery's defaults.
    ComponentQuery query;
    query.gameObject = component.GetGameObjectPtr();
    query.klass = GetScriptingClassFromSystemType(type);
    query.includeInactive = true;
    query.resultList = resultList;
    GetComponentsOfType(query);
}

bool Behaviour_Get_Custom_PropEnabled(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Behaviour>(self).GetEnabled();
}

void Behaviour_Set_Custom_PropEnabled(ScriptingObjectPtr self, bool enabled)
{
    GetNativeOrRaise<Behaviour>(self).SetEnabled(enabled);
}

// The answer is whether the behaviour is currently added to its manager, not a combination of the
// enabled flag and the game object's activity. Changing when behaviours join or leave the manager
// therefore changes what scripts read here.
bool Behaviour_Get_Custom_PropIsActiveAndEnabled(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Behaviour>(self).IsAddedToManager();
}
} // namespace

CoreInternalCallTable GetComponentInternalCalls()
{
    // Each name is joined to the class name at registration, giving for example
    // "OrvixEngine.Component::get_transform", so a string changed here no longer matches its
    // managed method.
    return {"OrvixEngine.Component",
            {
                CoreCall("get_transform", &Component_Get_Custom_PropTransform),
                CoreCall("get_gameObject", &Component_Get_Custom_PropGameObject),
                CoreCall("GetComponentFastPath", &Component_CUSTOM_GetComponentFastPath),
                CoreCall("GetComponentsForListInternal", &Component_CUSTOM_GetComponentsForListInternal),
            }};
}

CoreInternalCallTable GetBehaviourInternalCalls()
{
    return {"OrvixEngine.Behaviour",
            {
                CoreCall("get_enabled", &Behaviour_Get_Custom_PropEnabled),
                CoreCall("set_enabled", &Behaviour_Set_Custom_PropEnabled),
                CoreCall("get_isActiveAndEnabled", &Behaviour_Get_Custom_PropIsActiveAndEnabled),
            }};
}
