// The call forms of a script behaviour: parameterless callbacks, methods by
// name, one converted argument, enumerators becoming coroutines, and the
// engine messages that reach a behaviour through its method table.
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/ModuleSlot.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace
{
// ECMA-335 element type codes of the parameters a call converts to.
enum : int32_t
{
    // Codes 2 to 13 run from boolean to double without a gap, so AddConvertedArgument recognises a
    // primitive parameter with one range check.
    kCodeFirstPrimitive = 2,
    kCodeInt32 = 8,
    kCodeSingle = 12,
    kCodeDouble = 13,
    kCodeString = 14,
    kCodeValueType = 17,
    kCodeClass = 18,
    kCodeObject = 28,
};

// The value of a boxed struct or primitive starts right after the object header. The result points
// into the managed object itself, so it is only good while that object lives, and the caller must
// already know the value's type.
void* BoxedData(ScriptingObjectPtr boxed)
{
    return reinterpret_cast<char*>(boxed) + kKestromObjectHeaderSize;
}

// Adds the argument converted to the parameter; false when no conversion applies.
bool AddConvertedArgument(ScriptingInvocation& invocation, ScriptingClassPtr parameter, int32_t code,
                          ScriptingObjectPtr argument)
{
    // The argument must not be null here, since its class drives every choice below.
    // InvokeMethodWithArgument turns a null argument away before calling.
    ScriptingClassPtr argumentClass = GetScriptingObjectClass(argument);
    const int32_t argumentCode = GetScriptingTypeEnum(GetScriptingClassType(argumentClass));
    if (code >= kCodeFirstPrimitive && code <= kCodeDouble)
    {
        // Equal codes need no conversion, so the boxed bytes are handed over as they are. For
        // primitives other than int, float and double this is the only way to match.
        if (argumentCode == code)
        {
            invocation.arguments.AddStruct(BoxedData(argument));
            return true;
        }
        // Int, float and double convert to one another through a double, which holds every 32-bit
        // integer and every float exactly. An int 3 for a float parameter has code 12 and
        // argumentCode 8: value becomes 3.0 and AddFloat gets 3.0f.
        double value = 0.0;
        if (argumentCode == kCodeSingle)
            value = *static_cast<float*>(BoxedData(argument));
        else if (argumentCode == kCodeDouble)
            value = *static_cast<double*>(BoxedData(argument));
        else if (argumentCode == kCodeInt32)
            value = *static_cast<int32_t*>(BoxedData(argument));
        else
            return false;
        if (code == kCodeDouble && argumentCode != kCodeDouble)
        {
            // The argument slot is passed by address: a double's bits in the 8-byte slot.
            int64_t bits = 0;
            std::memcpy(&bits, &value, sizeof(bits));
            invocation.arguments.AddInt64(bits);
            return true;
        }
        if (code == kCodeSingle && argumentCode != kCodeSingle)
        {
            invocation.arguments.AddFloat(static_cast<float>(value));
            return true;
        }
        // The cast drops the fraction toward zero, so 2.9 becomes 2 and -2.9 becomes -2.
        if (code == kCodeInt32 && (argumentCode == kCodeSingle || argumentCode == kCodeDouble))
        {
            invocation.arguments.AddInt(static_cast<int32_t>(value));
            return true;
        }
        // Reached when the argument is a number but the parameter is some other primitive, such as
        // a float given to a 64-bit integer parameter. The caller then tries the managed route.
        return false;
    }
    if (code == kCodeString && argumentClass == GetCommonScriptingClasses().string)
    {
        invocation.arguments.AddObject(argument);
        return true;
    }
    // A struct has to be of exactly the parameter's class, because its bytes are passed in place
    // and would be read with the parameter's layout.
    if (code == kCodeValueType && argumentClass == parameter)
    {
        invocation.arguments.AddStruct(BoxedData(argument));
        return true;
    }
    // A parameter of type object takes anything, boxed values included, because the reference is
    // passed without unboxing. A class parameter needs the argument to be of that class or derived
    // from it.
    if ((code == kCodeClass && ScriptingClassIsSubclassOf(argumentClass, parameter)) || code == kCodeObject)
    {
        invocation.arguments.AddObject(argument);
        return true;
    }
    return false;
}

// Decides by the method's return type, not by the result's class, so an enumerator returned
// through a method not recognised as returning one is handed back without being started. The
// result is returned in either case, and started receives null when no coroutine was made.
ScriptingObjectPtr StartCoroutineFromResult(MonoBehaviour& behaviour, ScriptingMethodPtr method,
                                            ScriptingObjectPtr result, Coroutine** started)
{
    Coroutine* coroutine = nullptr;
    if (ScriptMethodReturnsEnumerator(method))
        behaviour.CreateCoroutine(result, method, coroutine);
    if (started != nullptr)
        *started = coroutine;
    return result;
}
} // namespace

// Also returns true when there is nothing to call: a null method, no instance, or a method that
// takes parameters. False therefore means exactly that the script threw.
bool MonoBehaviour::CallMethodInactive(ScriptingMethodPtr method)
{
    ScriptingObjectPtr instance = GetInstance();
    if (method == nullptr || instance == nullptr || GetScriptingMethodParameterCount(method) != 0)
        return true;
    ScriptingInvocation invocation(instance, method);
    invocation.logContextInstanceID = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

// The return value tells whether the method exists, not how it went: the outcome of
// CallMethodInactive is dropped, so a method that throws still gives true.
bool MonoBehaviour::CallMethodInactiveByName(const char* name)
{
    ScriptingClassPtr klass = GetClass();
    ScriptingMethodPtr method = klass != nullptr ? FindScriptingMethod(klass, name, 0) : nullptr;
    if (method == nullptr)
        return false;
    CallMethodInactive(method);
    return true;
}

// Passes -1 as the parameter count where CallMethodInactiveByName passes 0, so a caller must check
// the count of the method it gets before invoking it.
ScriptingMethodPtr MonoBehaviour::FindMethod(const char* name) const
{
    if (GetInstance() == nullptr || GetClass() == nullptr)
        return nullptr;
    return FindScriptingMethod(GetClass(), name, -1);
}

// Expects a method and a live instance, which InvokeMethodOrCoroutineChecked verifies first. A
// method without parameters is called and the argument ignored; with one parameter the argument is
// converted here or else by the managed helper. A count mismatch is logged and gives null without
// setting an exception, so null alone does not tell a failure from a method that returned nothing.
ScriptingObjectPtr MonoBehaviour::InvokeMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                           ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetInstance(), method);
    // The exception goes back through the out parameter, and InvokeMethodOrCoroutineChecked logs
    // it with this behaviour as context.
    invocation.logException = false;
    const int32_t count = GetScriptingMethodParameterCount(method);
    if (count == 0)
        return invocation.Invoke(exception);
    // A null argument counts as no argument, so it is never passed on as a null reference to a
    // one-parameter method. With an argument and a method taking two, the message reads "with 1
    // parameter but the function requires 2".
    if (argument == nullptr || count != 1)
    {
        const char* methodName = GetScriptingMethodName(method);
        // The inner string is a temporary that lives until the end of this whole statement, so its
        // c_str() stays valid while the outer call formats it.
        const core::string text = FormatString(
            "Failed to call function %s of class %s\n%s", methodName, GetScriptClassName().c_str(),
            FormatString(argument == nullptr ? "Calling function %s with no parameters but the function requires %d."
                                             : "Calling function %s with 1 parameter but the function requires %d.",
                         methodName, count)
                .c_str());
        LogMessage(text.c_str(), 0, "", 0, kLogModeError, GetInstanceID());
        return nullptr;
    }
    ScriptingTypePtr parameterType = GetScriptingMethodParameterType(method, 0);
    if (AddConvertedArgument(invocation, GetScriptingClassFromType(parameterType), GetScriptingTypeEnum(parameterType),
                             argument))
        return invocation.Invoke(exception);
    // The managed side resolves what the engine cannot convert.
    ScriptingInvocation member(GetCoreScriptingClasses().setupCoroutineInvokeMember);
    member.logException = false;
    // This invocation is built from the helper method alone, so the behaviour's instance travels
    // as the first argument, followed by the method name and the unconverted argument.
    member.arguments.AddObject(GetInstance());
    member.arguments.AddString(GetScriptingMethodName(method));
    member.arguments.AddObject(argument);
    return member.method != nullptr ? member.Invoke(exception) : nullptr;
}

ScriptingObjectPtr MonoBehaviour::InvokeMethodOrCoroutineChecked(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                                 Coroutine** started)
{
    // Cleared before any early return, so the caller never reads a leftover pointer when the call
    // fails or starts nothing.
    if (started != nullptr)
        *started = nullptr;
    if (method == nullptr || GetInstance() == nullptr)
        return nullptr;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeMethodWithArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, GetInstanceID(), nullptr);
        return nullptr;
    }
    // The script may have destroyed its own object during the call. The result is still returned,
    // but no coroutine is attached to a behaviour that is gone.
    if (result == nullptr || !IsInstanceAlive())
        return result;
    return StartCoroutineFromResult(*this, method, result, started);
}

// The message ID serves as two indexes: message 5 uses method slot kFixedMethodSlotCount + 5 and
// entry 5 of the descriptor list. The payload's type then selects how the single argument is
// built; a null type adds none.
void MonoBehaviour::HandleNotifyMessage(Object* receiver, int32_t messageID, MessageData& data)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    ScriptingMethodPtr method = behaviour.GetMethod(kFixedMethodSlotCount + messageID);
    if (behaviour.IsStateMachineBehaviour() || behaviour.GetInstance() == nullptr || method == nullptr)
        return;
    const MessageDescriptor& message = *GetMessageDescriptorList()[messageID];
    // Being disabled blocks only messages marked kSkipDisabled; the others still reach a disabled
    // behaviour.
    if (!behaviour.GetEnabled() && (message.options & kSkipDisabled) != 0)
        return;
    ScriptingInvocation invocation(behaviour.GetInstance(), method);
    invocation.logContextInstanceID = behaviour.GetInstanceID();
    const ObjectTypeInfo* type = data.type;
    if (type == &PseudoTypes::Int)
        invocation.arguments.AddInt(data.GetData<int32_t>());
    else if (type == &PseudoTypes::Float)
        invocation.arguments.AddFloat(data.GetData<float>());
    else if (type == &PseudoTypes::Bool)
        invocation.arguments.AddBoolean(data.payload != 0);
    else if (type == &PseudoTypes::MonoObject)
    {
        // For this type the managed reference is carried in data.extra, unlike the int and float
        // payloads, which are read through GetData.
        ScriptingObjectPtr object = reinterpret_cast<ScriptingObjectPtr>(data.extra);
        ScriptingClassPtr expected = GetScriptingMethodParameterCount(method) == 1
                                         ? GetScriptingClassFromType(GetScriptingMethodParameterType(method, 0))
                                         : nullptr;
        // The class is compared before the call so that a method never receives an object
        // unrelated to its declared parameter. A null object passes unchecked, as does any object
        // when the method does not take exactly one parameter.
        if (object != nullptr && expected != nullptr &&
            !ScriptingClassIsSubclassOf(GetScriptingObjectClass(object), expected))
        {
            LogMessage(FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                    GetScriptingMethodName(method), GetScriptingClassName(expected),
                                    GetScriptingClassName(GetScriptingObjectClass(object)))
                           .c_str(),
                       0, "", 0, kLogModeError, behaviour.GetInstanceID());
            return;
        }
        invocation.arguments.AddObject(object);
    }
    else if (type == &PseudoTypes::Collision2D)
    {
        // The 2D physics module sends its contact entry with the function that makes each script's
        // own Collision2D from it (this layer cannot reach the module's interface).
        typedef ScriptingObjectPtr (*CreateCollision2D)(const void* entry);
        CreateCollision2D create = reinterpret_cast<CreateCollision2D>(data.extra);
        invocation.arguments.AddObject(create != nullptr ? create(data.GetData<const void*>()) : nullptr);
    }
    else if (type == &PseudoTypes::Collision)
    {
        // Without a physics module the script is still called, with null in place of the collision
        // object.
        IPhysics* physics = ModuleSlot<IPhysics>::Get();
        invocation.arguments.AddObject(physics != nullptr ? physics->CreateCollisionObject(data.GetData<const void*>())
                                                          : nullptr);
    }
    else if (type != nullptr && type != &PseudoTypes::Collision && type != &PseudoTypes::Collision2D)
        invocation.arguments.AddObject(GetOrCreateScriptingWrapper(data.GetData<Object*>()));
    ScriptingExceptionPtr exception = nullptr;
    // The result is only used to start a coroutine, and the instance is checked again first
    // because the script may have destroyed its object while handling the message.
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (exception == nullptr && result != nullptr && behaviour.IsInstanceAlive())
        StartCoroutineFromResult(behaviour, method, result, nullptr);
}

// Looks only at the instance and the method slot. HandleNotifyMessage can still skip the call for
// a disabled behaviour or a state machine behaviour.
bool MonoBehaviour::CanHandleNotifyMessage(Object* receiver, int32_t messageID, MessageData&)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    return behaviour.GetInstance() != nullptr && behaviour.GetMethod(kFixedMethodSlotCount + messageID) != nullptr;
}

// Builds a 32-bit summary of the messages this script has methods for, limited to those sent to
// scripts that also take part in the mask. Without an instance the mask is empty.
uint32_t MonoBehaviour::GetSupportedMessages()
{
    if (GetInstance() == nullptr)
        return 0;
    const MessageDescriptorList& messages = GetMessageDescriptorList();
    uint32_t mask = 0;
    // The method slot comes from the list index and the bit from messageID, so the list has to be
    // ordered by ID, as HandleNotifyMessage also assumes. IDs wrap at 32: message 35 sets bit 3,
    // the same as message 3, so a set bit means only that one of the messages sharing it has a
    // method.
    for (size_t i = 0; i < messages.size(); ++i)
        if ((messages[i]->options & kSendToScripts) != 0 && (messages[i]->options & kUseMessageMask) != 0 &&
            GetMethod(kFixedMethodSlotCount + static_cast<int32_t>(i)) != nullptr)
            mask |= 1u << (messages[i]->messageID % 32);
    return mask;
}
