// Clip events called on script behaviours: the method lookup below the engine's MonoBehaviour, the
// argument chosen by the parameter's class, and the managed event record.
#include "Modules/Animation/Legacy/AnimationEventDispatch.h"

#include "Modules/Animation/Clip/AnimationClipCurves.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/ScriptMethodLookupCache.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// The behaviour class's method of that name, from the class down to (not including) the engine's
// MonoBehaviour: clip data cannot call the engine's own managed methods by name.
ScriptingMethodPtr FindEventMethod(ScriptingClassPtr klass, const char* name)
{
    // A name the class does not have is an ordinary miss: FireAnimationEvent moves on to the next
    // component without logging an error.
    ScriptingMethodPtr method = FindMethodCached(klass, name);
    if (method == nullptr)
        return nullptr;
    ScriptingClassPtr engineBehaviour = GetCoreScriptingClasses().monoBehaviour;
    ScriptingClassPtr declaring = GetScriptingMethodClass(method);
    // The second test asks whether MonoBehaviour derives from the declaring class, which also
    // refuses methods declared on its base classes. A method declared by the script class, or by a
    // script base class below MonoBehaviour, passes. Without a known MonoBehaviour class nothing
    // is filtered.
    if (engineBehaviour != nullptr &&
        (declaring == engineBehaviour || ScriptingClassIsSubclassOf(engineBehaviour, declaring)))
        return nullptr;
    return method;
}

template <class T> void SetManagedField(ScriptingObjectPtr managed, const char* name, T value)
{
    // The value is written straight into the object's memory at the field's offset, so T must have
    // the size and kind of the managed field; nothing checks it. A field the class does not have
    // is skipped.
    ScriptingFieldPtr field = GetScriptingFieldByName(GetScriptingObjectClass(managed), name);
    if (field != nullptr)
        *reinterpret_cast<T*>(reinterpret_cast<char*>(managed) + GetScriptingFieldOffset(field)) = value;
}

// The managed object of the event's reference when the parameter class accepts it; false when the
// reference names an object of another class. A reference to nothing passes null.
bool ObjectArgument(const AnimationEvent& event, ScriptingClassPtr parameterClass, ScriptingObjectPtr& argument)
{
    // Cleared first, so the caller holds null on every path that does not reach the assignment at
    // the end.
    argument = nullptr;
    Object* target = event.objectReferenceParameter;
    if (target == nullptr)
        return true;
    // When no wrapper can be had the method is still called, with null, as for an event that
    // refers to nothing.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(target);
    if (wrapper == nullptr)
        return true;
    ScriptingClassPtr klass = GetScriptingObjectClass(wrapper);
    // The same class is compared apart from the subclass test, so an exact match does not depend
    // on how that test treats equal classes.
    if (klass != parameterClass && !ScriptingClassIsSubclassOf(klass, parameterClass))
        return false;
    argument = wrapper;
    return true;
}

// Adds the one argument the method takes; false when its parameters are not one the events pass.
bool AddEventArgument(const AnimationEvent& event, ScriptingMethodPtr method, ScriptingArguments& arguments)
{
    // A method without parameters is called with none, and one with two or more is refused. For a
    // single parameter its class picks the event field to pass. The number, string and event
    // classes must match exactly, so a parameter of type double, for example, reaches the final
    // false.
    const int32_t count = GetScriptingMethodParameterCount(method);
    if (count == 0)
        return true;
    if (count != 1)
        return false;
    ScriptingClassPtr parameter = GetScriptingClassFromType(GetScriptingMethodParameterType(method, 0));
    if (parameter == nullptr)
        return false;
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    if (parameter == common.floatSingle)
    {
        arguments.AddFloat(event.floatParameter);
        return true;
    }
    if (parameter == common.int32)
    {
        arguments.AddInt(event.intParameter);
        return true;
    }
    if (parameter == common.string)
    {
        arguments.AddString(event.data.c_str());
        return true;
    }
    ScriptingClassPtr eventClass = GetAnimationScriptingClasses().animationEvent;
    if (eventClass != nullptr && parameter == eventClass)
    {
        // The managed event is made anew for each handler that takes one, so a script that changes
        // its copy does not affect the next handler. It must be filled after the event's sender
        // fields are set, because the fill reads them.
        ScriptingObjectPtr managed = CreateScriptingObject(eventClass);
        if (managed == nullptr)
            return false;
        AnimationEventToManaged(event, managed);
        arguments.AddObject(managed);
        return true;
    }
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    if (engineObject != nullptr && (parameter == engineObject || ScriptingClassIsSubclassOf(parameter, engineObject)))
    {
        ScriptingObjectPtr object = nullptr;
        // A reference of the wrong class adds nothing and falls through. An engine object class is
        // no enum, so it ends in the final false and the caller logs the error.
        if (ObjectArgument(event, parameter, object))
        {
            arguments.AddObject(object);
            return true;
        }
    }
    if (ScriptingClassIsEnum(parameter))
    {
        // An enum takes the event's integer parameter, the same field an int parameter gets.
        arguments.AddEnum(event.intParameter);
        return true;
    }
    return false;
}

bool DispatchStateEvent(AnimationEvent& event, Animation* owner, AnimationState* sender)
{
    // Adapts the dispatcher's three arguments to FireAnimationEvent. A legacy state has no
    // animator records, so both are null, and without an owner there is no game object to search,
    // so the event counts as not dispatched.
    return owner != nullptr && FireAnimationEvent(event, *owner, sender, nullptr, nullptr);
}
} // namespace

void AnimationEventToManaged(const AnimationEvent& event, ScriptingObjectPtr managed)
{
    if (managed == nullptr)
        return;
    SetManagedField<float>(managed, "m_Time", event.time);
    SetManagedField<ScriptingStringPtr>(managed, "m_FunctionName", CreateScriptingString(event.functionName.c_str()));
    SetManagedField<ScriptingStringPtr>(managed, "m_StringParameter", CreateScriptingString(event.data.c_str()));
    Object* target = event.objectReferenceParameter;
    SetManagedField<ScriptingObjectPtr>(managed, "m_ObjectReferenceParameter",
                                        target != nullptr ? GetOrCreateScriptingWrapper(target) : nullptr);
    SetManagedField<float>(managed, "m_FloatParameter", event.floatParameter);
    SetManagedField<int32_t>(managed, "m_IntParameter", event.intParameter);
    SetManagedField<int32_t>(managed, "m_MessageOptions", event.messageOptions);
    // The source is 1 when a legacy state sent the event, 2 when only animator clip info is set,
    // and 0 for neither. The sender is tested first and wins if both are set. Outside a dispatch
    // FireAnimationEvent has cleared these pointers, so the value is then 0.
    const int32_t source = event.stateSender != nullptr ? 1 : (event.animatorClipInfo != nullptr ? 2 : 0);
    SetManagedField<int32_t>(managed, "m_Source", source);
    SetManagedField<ScriptingObjectPtr>(
        managed, "m_StateSender",
        event.stateSender != nullptr ? event.stateSender->GetManagedState(GetAnimationScriptingClasses().animationState)
                                     : nullptr);
}

bool FireAnimationEvent(AnimationEvent& event, Behaviour& owner, AnimationState* stateSender,
                        const void* animatorStateInfo, const void* animatorClipInfo)
{
    GameObject* gameObject = owner.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // The count is read again after every call: handlers may add or remove components.
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Orvix::Component* component = gameObject->GetComponentAt(i);
        // Only script behaviours can have event methods; the type test is also what makes the
        // static cast below valid.
        if (component == nullptr || !component->Is<MonoBehaviour>())
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
        ScriptingClassPtr klass = behaviour->GetClass();
        if (klass == nullptr)
            continue;
        // Looked up for each behaviour, since scripts on one game object can have different
        // classes. Several may have the method, and each is then called.
        ScriptingMethodPtr method = FindEventMethod(klass, event.functionName.c_str());
        if (method == nullptr)
            continue;
        ScriptingObjectPtr instance = behaviour->GetInstance();
        if (instance == nullptr)
            continue;
        // Set before the argument is built, because AnimationEventToManaged reads the sender and
        // the clip info to fill the managed event.
        event.stateSender = stateSender;
        event.animatorStateInfo = animatorStateInfo;
        event.animatorClipInfo = animatorClipInfo;
        ScriptingInvocation invocation(instance, method);
        // Ties messages logged for this call to the behaviour that handled it.
        invocation.logContextInstanceID = behaviour->GetInstanceID();
        if (AddEventArgument(event, method, invocation.arguments))
        {
            // The loop goes on using the game object after the handler returns, so a script must
            // not destroy objects on the spot during the call. The scope covers just this one
            // invocation.
            DisallowImmediateDestroyScope noImmediateDestruction;
            invocation.Invoke();
        }
        else
            LogMessage(
                FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 "
                             "parameters and the parameter can only be: string, float, int, enum, Object and "
                             "AnimationEvent.",
                             GetScriptingMethodName(method), GetScriptingClassName(klass))
                    .c_str(),
                0, "", 0, kLogModeError, behaviour->GetInstanceID());
        // Cleared after every handler, whether it was called or refused, so the event does not
        // keep pointers that are valid only during the dispatch.
        event.stateSender = nullptr;
        event.animatorStateInfo = nullptr;
        event.animatorClipInfo = nullptr;
    }
    // True means the game object was active, not that a handler was found: an event whose method
    // no script has also ends here.
    return true;
}

void InstallAnimationEventDispatch()
{
    SetAnimationEventDispatcher(&DispatchStateEvent);
}
